// The verification record, the compare and the SFV file, end to end through quenvik-verify.
#include "tests/cli/ToolRun.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::string kFails = "------>>> CUMULATIVE CRC FAILS TO MATCH <<<-------\n";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value after "Actual Cumulative CRC = " in a run's output.
std::string ActualCrc(const std::string& out)
{
    const std::string key = "Actual Cumulative CRC = ";
    const std::size_t at = out.find(key);
    return at == std::string::npos ? std::string() : out.substr(at + key.size(), 8);
}

void OpenToEveryone(const TempTree& tree)
{
    ::chmod(tree.Root().c_str(), 0755);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.Root()))
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
}

TEST(Record, RoundTripNamesEveryChange)
{
    TempTree tree;
    tree.Write("d/change", "abc");
    tree.Write("d/gone", "gone");
    tree.Write("d/keep", "keep");
    tree.Write("d/sub/locked", "secret");
    tree.Write("d/two\nlines", "x");
    tree.Write("d/\xFF\xFE", "y");  // not UTF-8
    OpenToEveryone(tree);
    const std::string d = Quote(tree.Path("d")), record = tree.Path("first.rec"), later = tree.Path("later.rec");

    const ToolRun saved = Verify("--save " + Quote(record) + " " + d);
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string crc = ActualCrc(saved.out);
    const std::string text = ReadFile(record);
    EXPECT_EQ(text.substr(0, text.find("date: ")), "Quenvik record 1\ndirectory: " + tree.Path("d") + "\n");
    EXPECT_NE(text.find("\nfiles: 6\ncumulative: " + crc + "\nCADBBE3D change\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n7323E97C \\two\\nlines\n"), std::string::npos) << text;  // "x"
    EXPECT_NE(text.find(" \\\\xFF\\xFE\n"), std::string::npos) << text;

    // Unchanged, and the directory taken from the record.
    const std::string same = "6 files: 0 changed, 0 missing, 0 new, 0 unreadable\nActual Cumulative CRC = " + crc +
                             "\nExpected Cumulative CRC = " + crc + "\nCumulative CRC Matches!\nThe tree equals the record.\n";
    ToolRun compared = Verify("--compare " + Quote(record));
    EXPECT_EQ(compared.status, 0) << compared.err;
    EXPECT_EQ(compared.out, same);

    tree.Write("d/change", "abd");
    std::filesystem::remove(tree.Path("d/gone"));
    tree.Write("d/fresh", "new");
    OpenToEveryone(tree);
    ASSERT_EQ(Verify("--save " + Quote(later) + " " + d).status, 0);
    ::chmod(tree.Path("d/sub/locked").c_str(), 0);

    const auto differs = VerifyUnprivileged("--compare " + Quote(record) + " " + d);
    if (!differs)
        GTEST_SKIP() << "cannot drop privileges here: the unreadable file is not tried";
    EXPECT_EQ(differs->status, 1) << differs->err;
    EXPECT_EQ(differs->out, "changed: change\nnew: fresh\nmissing: gone\nunreadable: sub/locked (access denied)\n"
                            "7 files: 1 changed, 1 missing, 1 new, 1 unreadable\nExpected Cumulative CRC = " +
                                crc + "\n" + kFails + "The tree differs from the record.\n");
    EXPECT_EQ(differs->err, "");

    // Against a record of the tree as it now is, only the unreadable file spoils the compare.
    const auto unreadable = VerifyUnprivileged("--compare " + Quote(later));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->status, 4) << unreadable->err;
    EXPECT_EQ(unreadable->out.substr(0, unreadable->out.find("Expected")),
              "unreadable: sub/locked (access denied)\n6 files: 0 changed, 0 missing, 0 new, 1 unreadable\n");
    EXPECT_TRUE(unreadable->out.ends_with(kFails + "The tree could not be compared whole: some files could not be read.\n"))
        << unreadable->out;

    // A folder that cannot be listed: its files may well be there, so they are unreadable, not missing.
    ::chmod(tree.Path("d/sub").c_str(), 0);
    const auto unlisted = VerifyUnprivileged("--compare " + Quote(later));
    ::chmod(tree.Path("d/sub").c_str(), 0755);
    ASSERT_TRUE(unlisted);
    EXPECT_EQ(unlisted->status, 4) << unlisted->err;
    EXPECT_EQ(unlisted->out.substr(0, unlisted->out.find("Actual")),
              "unreadable: sub/locked (its folder could not be read)\n"
              "6 files: 0 changed, 0 missing, 0 new, 1 unreadable\n");
    EXPECT_NE(unlisted->err.find("1 folder could not be read"), std::string::npos) << unlisted->err;
}

// The compare's own verdict follows the cumulative one, and the two may disagree: contents moved
// from one file to the next leave the cumulative value as it was.
TEST(Record, CompareEndsWithAVerdictOfItsOwn)
{
    TempTree tree;
    tree.Write("d/a", "xy");
    tree.Write("d/b", "z");
    const std::string record = tree.Path("r.rec");
    ASSERT_EQ(Verify("--save " + Quote(record) + " " + Quote(tree.Path("d"))).status, 0);
    tree.Write("d/a", "x");
    tree.Write("d/b", "yz");
    const ToolRun moved = Verify("--compare " + Quote(record));
    EXPECT_EQ(moved.status, 1) << moved.err;
    EXPECT_EQ(moved.out.substr(0, moved.out.find("2 files")), "changed: a\nchanged: b\n");
    EXPECT_TRUE(moved.out.ends_with("\nThe cumulative CRC is the record's, but files differ.\nThe tree differs from the record.\n")) << moved.out;

    // One file is "1 file".
    tree.Write("one/a", "x");
    const std::string one = tree.Path("one.rec");
    ASSERT_EQ(Verify("--save " + Quote(one) + " " + Quote(tree.Path("one"))).status, 0);
    EXPECT_EQ(Verify("--compare " + Quote(one)).out.substr(0, 50), "1 file: 0 changed, 0 missing, 0 new, 0 unreadable\n");
}

TEST(Record, RecordIsReplacedWholeOrNotAtAll)
{
    TempTree tree;
    tree.Write("d/1", "a");
    const std::string locked = tree.Write("d/2", "b");
    const std::string record = tree.Write("out/r", "earlier record");
    const int fd = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const ToolRun stopped = Verify("--save " + Quote(record) + " " + Quote(tree.Path("d")));
    ::close(fd);
    EXPECT_EQ(stopped.status, 4);
    EXPECT_EQ(ReadFile(record), "earlier record");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Path("out")), {}), 1);  // no temporary left

    const ToolRun unwritable = Verify("--save " + Quote(tree.Path("no/such/dir/r")) + " " + Quote(tree.Path("d")));
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.err, "quenvik-verify: cannot write the record to " + tree.Path("no/such/dir/r") +
                                  ": no such directory: " + tree.Path("no/such/dir") + "\n");

    ASSERT_EQ(Verify("--save " + Quote(record) + " " + Quote(tree.Path("d"))).status, 0);
    EXPECT_EQ(ReadFile(record).substr(0, 17), "Quenvik record 1\n");
}

// The record, the SFV file and the report replace a regular file only: whatever else stands at
// the name is refused before the run, and stays as it was.
TEST(Record, OutputsReplaceOnlyRegularFiles)
{
    TempTree tree;
    tree.Write("d/a", "a");
    const std::string kept = tree.Write("kept", "earlier");
    const struct
    {
        const char* name;
        std::function<bool(const std::string&)> make;
        std::string problem;
    } targets[] = {
        {"link", [&](const std::string& p) { return ::symlink(kept.c_str(), p.c_str()) == 0; }, "is a symbolic link"},
        {"dangling", [](const std::string& p) { return ::symlink("nowhere", p.c_str()) == 0; }, "is a symbolic link"},
        {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }, "is a FIFO"},
        {"device", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; }, "is a device"},
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }, "is a directory"},
    };
    for (const auto& target : targets) {
        const std::string path = tree.Path(target.name);
        if (!target.make(path)) {
            EXPECT_FALSE(RunningAsRoot()) << target.name;  // only root makes device nodes
            continue;
        }
        struct stat before;
        ::lstat(path.c_str(), &before);
        for (const char* option : {"--save", "--sfv", "--pdf"}) {
            const ToolRun run = Verify(std::string(option) + " " + Quote(path) + " " + Quote(tree.Path("d")));
            EXPECT_EQ(run.status, 2) << option << " " << target.name;
            EXPECT_EQ(run.out, "") << option << " " << target.name;
            EXPECT_NE(run.err.find(" to " + path + ": " + target.problem + "\n"), std::string::npos) << run.err;
            struct stat after;
            ASSERT_EQ(::lstat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << option << " " << target.name;
        }
    }
    EXPECT_EQ(ReadFile(kept), "earlier");
}

// An output that would replace a file of the tree being read is refused before the run, by its
// own name or through a link; a new file in the tree is only a new file.
TEST(Record, NoOutputReplacesAFileOfTheTree)
{
    TempTree tree;
    const std::string a = tree.Write("d/a", "keep"), link = tree.Path("link");
    ASSERT_EQ(::symlink(tree.Path("d").c_str(), link.c_str()), 0);
    const std::string d = Quote(tree.Path("d"));
    for (const char* option : {"--save", "--sfv", "--pdf"}) {
        for (const std::string& target : {a, link + "/a"}) {
            const ToolRun run = Verify(std::string(option) + " " + Quote(target) + " " + d);
            EXPECT_EQ(run.status, 2) << option << " " << target;
            EXPECT_EQ(run.out, "") << option << " " << target;
            EXPECT_NE(run.err.find("it is a file of the tree being read"), std::string::npos) << run.err;
            EXPECT_EQ(ReadFile(a), "keep");
        }
        // The tree given through the link, the output by its own name.
        EXPECT_EQ(Verify(std::string(option) + " " + Quote(a) + " " + Quote(link)).status, 2) << option;
    }
    EXPECT_EQ(Verify("--save " + Quote(tree.Path("d/new")) + " " + d).status, 0);
}

// Files this process and its children write stop growing at `bytes`: a write past it fails as on
// a full disk (EFBIG, with the signal it would raise ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        const rlimit limit{bytes, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedSignal);
    }

private:
    rlimit m_saved{};
    void (*m_savedSignal)(int) = SIG_DFL;
};

// A file the disk cannot take is an input error, and the earlier file stays as it was.
TEST(Record, AFileTheDiskRefusesLeavesTheEarlierOne)
{
    TempTree tree;
    for (int i = 0; i < 60; ++i)
        tree.Write("d/" + std::string(80, static_cast<char>('a' + i % 26)) + std::to_string(i), "x");
    for (const char* option : {"--save", "--sfv", "--pdf"}) {
        const std::string earlier = tree.Write("out/earlier", "earlier");
        ToolRun run;
        {
            const FileSizeLimit limit(2048);
            run = Verify(std::string(option) + " " + Quote(earlier) + " " + Quote(tree.Path("d")));
        }
        const char* what = std::string(option) == "--save" ? "record" : std::string(option) == "--sfv" ? "SFV file" : "report";
        EXPECT_EQ(run.status, 2) << option;
        EXPECT_EQ(run.err, "quenvik-verify: Disk full while accessing " + earlier + ".\nquenvik-verify: the " + what +
                               " was not written: " + earlier + "\n")
            << option;
        EXPECT_EQ(ReadFile(earlier), "earlier") << option;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Path("out")), {}), 1) << option;
    }
}

// Each output of a run says whether it was written: lines that cannot go out (a full disk on
// stdout) keep the record and the SFV file from being written, and an output the disk refuses
// keeps no other from being written.
TEST(Record, EveryOutputSaysWhetherItWasWritten)
{
    TempTree tree;
    // Names SFV cannot hold (white space at the end): the record is long, the SFV file short.
    for (int i = 0; i < 60; ++i)
        tree.Write("d/" + std::string(80, static_cast<char>('a' + i % 26)) + std::to_string(i) + " ", "x");
    const std::string record = tree.Path("out/r"), sfv = tree.Path("out/s");
    const std::string outputs = "--save " + Quote(record) + " --sfv " + Quote(sfv) + " " + Quote(tree.Path("d"));
    tree.MakeDir("out");

    const ToolRun full = Verify(outputs + " >/dev/full");
    EXPECT_EQ(full.status, 2);
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_FALSE(std::filesystem::exists(sfv));
    EXPECT_NE(full.err.find("the results could not be written, so the record was not written: " + record), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("the results could not be written, so the SFV file was not written: " + sfv), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("cannot write the results"), std::string::npos) << full.err;

    ToolRun diskFull;
    {
        const FileSizeLimit limit(2048);
        diskFull = Verify(outputs + " >/dev/null");
    }
    EXPECT_EQ(diskFull.status, 2);
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_NE(diskFull.err.find("the record was not written: " + record), std::string::npos) << diskFull.err;
    EXPECT_EQ(ReadFile(sfv).substr(0, 2), "; ") << diskFull.err;
}

// A record's writer writes no line longer than its reader takes: a path at the limit makes a
// record that --compare reads back, one just past it makes none (status 2, and a message).
TEST(Record, NoRecordHoldsALineItsReaderRefuses)
{
    TempTree tree;
    // Each folder name of 255 control characters takes 1020 bytes escaped, 1021 with its '/'.
    const std::string name(255, '\x01');
    for (const int levels : {1026, 1027}) {
        tree.MakeDir("d");
        int dir = ::open(tree.Path("d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < levels && dir >= 0; ++i) {
            ASSERT_EQ(::mkdirat(dir, name.c_str(), 0755), 0);
            const int sub = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(dir);
            dir = sub;
        }
        ASSERT_GE(dir, 0);
        // "XXXXXXXX \" and the escaped path: 10 + 1021 * 1026 + 1020 = 1 MiB at 1026 levels.
        const int file = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, "x", 1), 1);
        ::close(file);
        ::close(dir);
        const std::string record = tree.Path("r" + std::to_string(levels));
        const ToolRun saved = Verify("--save " + Quote(record) + " " + Quote(tree.Path("d")) + " >/dev/null");
        if (levels == 1026) {
            EXPECT_EQ(saved.status, 0) << saved.err;
            const ToolRun compared = Verify("--compare " + Quote(record));
            EXPECT_EQ(compared.status, 0) << compared.err.substr(0, 300);
        } else {
            EXPECT_EQ(saved.status, 2);
            EXPECT_FALSE(std::filesystem::exists(record));
            EXPECT_NE(saved.err.find("a record line may be at most 1048576 bytes, and this path is longer"), std::string::npos)
                << saved.err.substr(0, 300);
            EXPECT_NE(saved.err.find("the record was not written: " + record), std::string::npos) << saved.err.substr(0, 300);
            // A record of version 2 (a hash before each path) names the same path, the path alone.
            const ToolRun hashed = Verify("--save " + Quote(record) + " --hash sha256 " + Quote(tree.Path("d")) + " >/dev/null");
            EXPECT_EQ(hashed.status, 2);
            EXPECT_EQ(hashed.err, saved.err);
        }
        ASSERT_EQ(RunShellCommand("rm -rf " + Quote(tree.Path("d"))).status, 0);
    }
}

// Each output reaches the disk before it takes the earlier one's name: its bytes flushed, then
// the rename, then its folder flushed, so a crash leaves the earlier file or the whole new one.
// Seen from outside, in the system calls strace shows the tool making.
TEST(Record, OutputsAreFlushedBeforeTheyReplaceTheEarlierOnes)
{
    if (RunShellCommand("strace -f -o /dev/null true 2>&1").status != 0)
        GTEST_SKIP() << "strace is not installed or may not trace here (scripts/install-deps.sh installs it): "
                        "the order of flushes and renames is not checked";
    TempTree tree;
    tree.Write("d/a", "123456789");
    // strace names a descriptor's file by its path with the links resolved.
    const std::string out = std::filesystem::canonical(tree.MakeDir("out")).string(), trace = tree.Path("trace");
    const std::string targets[] = {out + "/r.qvr", out + "/r.sfv", out + "/r.pdf"};
    for (const std::string& target : targets)
        std::ofstream(target) << "earlier";
    // -y names the file behind each descriptor. A leak checker cannot work under a tracer (in a
    // sanitizer build it would end the run with an error), so it is told to stay away.
    const CommandResult run = RunShellCommand(
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -y -qq -o " + Quote(trace) +
        " -e trace=fsync,fdatasync,/^rename " +
        Quote(QUENVIK_VERIFY) + " --save " + Quote(targets[0]) + " --sfv " + Quote(targets[1]) + " --pdf " +
        Quote(targets[2]) + " " + Quote(tree.Path("d")) + " 2>&1 </dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> calls;
    std::istringstream lines(ReadFile(trace));
    for (std::string line; std::getline(lines, line);)
        calls.push_back(line);
    const auto flushes = [](const std::string& call, const std::string& path) {
        return call.find("sync(") != std::string::npos && call.find("<" + path + ">)") != std::string::npos;
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        EXPECT_NE(ReadFile(target), "earlier");
        const auto rename = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.find("rename") != std::string::npos && call.find(", \"" + target + "\"") != std::string::npos;
        });
        ASSERT_NE(rename, calls.end()) << ReadFile(trace);
        const std::size_t from = rename->find('"') + 1;
        const std::string temporary = rename->substr(from, rename->find('"', from) - from);
        EXPECT_TRUE(std::any_of(calls.begin(), rename, [&](const std::string& c) { return flushes(c, temporary); }))
            << "no flush of " << temporary << " before its rename:\n" << ReadFile(trace);
        EXPECT_TRUE(std::any_of(rename + 1, calls.end(), [&](const std::string& c) { return flushes(c, out); }))
            << "no flush of the folder after the rename:\n" << ReadFile(trace);
    }
}

TEST(Record, BrokenRecordIsRefusedWithItsLineNumber)
{
    TempTree tree;
    tree.Write("d/a", "123456789");
    tree.Write("d/b", "abc");
    const std::string head = "Quenvik record 1\ndirectory: " + tree.Path("d") + "\ndate: 2026-01-02T03:04:05Z\n";
    const std::string good = head + "files: 2\ncumulative: 424F3F1B\n340BC6D9 a\nCADBBE3D b\n";
    const std::string one = head + "files: 1\ncumulative: 340BC6D9\n";
    const std::string hashed = "Quenvik record 2" + one.substr(16);
    // SHA-256 of "123456789".
    const std::string hashOfA = "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225";
    const auto upper = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
        return text;
    };
    const auto withDate = [&](const std::string& date) {
        return "Quenvik record 1\ndirectory: " + tree.Path("d") + "\ndate: " + date + "\nfiles: 0\ncumulative: FFFFFFFF\n";
    };
    const struct { std::string text; const char* error; } cases[] = {
        {good.substr(0, good.size() - 11), "line 7: the record ends after 1 of its 2 files"},
        {good.substr(0, good.size() - 3), "line 7: cut off"},
        {"", "line 1: the record ends inside its head"},
        {"Quenvik record 3\n", "line 1: a record format this version does not know"},
        {"PK\x03\x04\n", "line 1: not a Quenvik record"},
        {head + "files: 2\ncumulative: 424f3f1b\n", "line 5: expected \"cumulative: \""},
        {withDate("2026-02-30T03:04:05Z"), "line 3: expected \"date: \""},
        {withDate("2025-02-29T03:04:05Z"), "line 3: expected \"date: \""},  // not a leap year
        {withDate("2026-01-02T24:04:05Z"), "line 3: expected \"date: \""},
        {withDate("yesterday"), "line 3: expected \"date: \""},
        {withDate("2026-01-02T03:04:05Z\x1B[2J"), "line 3: expected \"date: \""},
        {withDate("2026-1-02T03:04:05Z"), "line 3: expected \"date: \""},
        {head + "files: two\n", "line 4:"},
        {good + "CADBBE3D c\n", "line 8: more file lines than the 2"},
        {one + "340BC6D9 ../d/a\n", "line 6: the path is not a plain relative path"},
        {one + "340BC6D9 /etc/passwd\n", "line 6: the path is not"},
        {one + "340BC6D9 \\..\\x2Fd/a\n", "line 6: the path is not"},  // an escape that writes '/'
        {one + "340BC6D9 a/./b\n", "line 6: the path is not"},
        {one + "340BC6D9 a\x01\n", "line 6: the path is not"},  // a raw control character
        {one + "340BC6D9 \xFF\n", "line 6: not valid UTF-8"},
        {one + "340BC6D9" + std::string(2 << 20, 'a') + "\n", "line 6: longer than"},
        {head + "files: 2\ncumulative: 424F3F1B\n340BC6D9 a\nCADBBE3D a\n", "line 7: the path is listed twice"},
        // Version 2: the hash line, and the hash in each file line.
        {hashed + "hash: blake2s\n", "line 6: expected \"hash: \" and md5, sha1, sha224, sha256, sha384, sha512, sha3-256, "
                                      "sha3-512, blake2b, xxh64, xxh128 or xxh3"},
        {hashed + "hash: sha256\n340BC6D9 a\n", "line 7: expected the CRC, a space, 64 lower-case"},
        {hashed + "hash: sha256\n340BC6D9 " + hashOfA.substr(2) + " a\n", "line 7: expected the CRC, a space, 64"},
        {hashed + "hash: sha256\n340BC6D9 " + upper(hashOfA) + " a\n", "line 7: expected the CRC, a space, 64"},
        {hashed + "hash: sha256\n340BC6D9 " + hashOfA + " ../a\n", "line 7: the path is not"},
        {hashed + "hash: sha256\n", "line 7: the record ends after 0 of its 1 files"},
    };
    const std::string record = tree.Path("r");
    for (const auto& c : cases) {
        std::ofstream(record, std::ios::binary | std::ios::trunc) << c.text;
        const ToolRun run = Verify("--compare " + Quote(record));
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_EQ(run.out, "") << c.error;
        EXPECT_NE(run.err.find(record + ": " + c.error), std::string::npos) << run.err;
    }
    std::ofstream(record, std::ios::binary | std::ios::trunc) << good;
    EXPECT_EQ(Verify("--compare " + Quote(record)).status, 0);
    std::ofstream(record, std::ios::binary | std::ios::trunc)
        << "Quenvik record 2" + head.substr(16) + "files: 1\ncumulative: 340BC6D9\nhash: sha256\n340BC6D9 " + hashOfA + " a\n";
    const ToolRun hashedRun = Verify("--compare " + Quote(record));
    EXPECT_EQ(hashedRun.status, 1) << hashedRun.err;  // b is new
    EXPECT_EQ(hashedRun.out.substr(0, 7), "new: b\n");
    std::ofstream(record, std::ios::binary | std::ios::trunc) << std::string(good).replace(good.find("2026-01-02"), 10, "2024-02-29");
    EXPECT_EQ(Verify("--compare " + Quote(record)).status, 0);  // a leap day
    // Each refusal says what is wrong, after the record's name, once.
    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0644), 0);
    const std::pair<std::string, std::string> refused[] = {
        {tree.Path("none"), "No such file or directory"},
        {tree.Path("fifo"), "is a FIFO"},
        {"/dev/zero", "is a device"},
    };
    for (const auto& [path, message] : refused) {
        const ToolRun run = Verify("--compare " + Quote(path));
        EXPECT_EQ(run.status, 2) << path;
        EXPECT_EQ(run.err, "quenvik-verify: " + path + ": " + message + "\n");
    }
    const ToolRun folder = Verify("--compare " + Quote(tree.Path("d")));
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "quenvik-verify: " + tree.Path("d") + ": is a directory\n");
}

TEST(Record, SfvFileIsAcceptedByRhash)
{
    if (std::system("command -v rhash >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rhash is not installed (scripts/install-deps.sh): the SFV file is not checked";
    TempTree tree;
    // Each file by name and contents; names that SFV readers could take for a comment among them.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"123", "123456789"}, {"sp ace", "a"}, {";semicolon", "b"}, {"#hash", "g"}, {" leading", "c"},
        {"*star", "h"}, {"sub/\xFF\xFE", "d"},
    };
    for (const auto& [name, contents] : files)
        tree.Write("d/" + name, contents);
    tree.Write("d/two\nlines", "e");
    tree.Write("d/back\\slash", "f");  // SFV readers take a backslash for a folder separator
    const std::string d = tree.Path("d");
    // File by File: each file's CRC comes from its own line rather than from the register.
    const ToolRun run = Verify("--file-by-file --sfv " + Quote(d + "/check.sfv") + " " + Quote(d));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "quenvik-verify: left out of the SFV file, which cannot name it: back\\slash\n"
                       "quenvik-verify: left out of the SFV file, which cannot name it: \\two\\nlines\n");
    const std::string sfv = ReadFile(d + "/check.sfv");
    EXPECT_NE(sfv.find("\n123 CBF43926\n"), std::string::npos) << sfv;  // the standard CRC-32
    const std::string check = "cd " + Quote(d) + " && rhash -c check.sfv >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << sfv;
    // rhash's status alone would pass a line it took for a comment: each file, changed on its
    // own, must fail the check.
    for (const auto& [name, contents] : files) {
        tree.Write("d/" + name, std::string(contents.size(), '!'));
        EXPECT_NE(std::system(check.c_str()), 0) << name << " was not checked:\n" << sfv;
        tree.Write("d/" + name, contents);
    }
}

}  // namespace
