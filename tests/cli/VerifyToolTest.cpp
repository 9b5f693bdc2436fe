// quenvik-verify end to end: the built program on trees made here, its lines and exit statuses.
#include "platform/core/LineEscape.h"
#include "tests/support/ToolRun.h"
#include "tests/support/TempTree.h"
#include "tests/support/TroublesomeTrees.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <functional>
#include <string>
#include <vector>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kSeparator(50, '-');

TEST(VerifyTool, ExitStatusesAndLines)
{
    TempTree tree;
    tree.Write("d/A.TXT", "123456789");
    tree.Write("d/b.txt", "abc");
    tree.MakeDir("empty");
    // "here/lnk/.." is where the kernel goes: up from the link's target, into "there".
    tree.Write("there/sub/f", "abc");
    tree.Write("here/g", "not this one");
    ASSERT_EQ(::symlink("../there/sub", tree.Path("here/lnk").c_str()), 0);
    const std::string d = Quote(tree.Path("d"));
    // "123456789abc" in one register.
    const std::string files = "/A.TXT\n/b.txt\n" + kSeparator + "\nTotal Files = 2\n";
    const std::string actual = "Actual Cumulative CRC = 424F3F1B\n";

    const struct { std::string arguments; int status; std::string out; std::string err; } cases[] = {
        {"--expected 424f3f1b " + d, 0,
         files + actual + "Expected Cumulative CRC = 424F3F1B\nCumulative CRC Matches!\n", ""},
        {"--unknown " + d, 0, files + actual, ""},
        {d, 0, files + actual, ""},
        {Quote(tree.Path("d") + "/"), 0, files + actual, ""},  // a trailing '/' changes no line
        {"--file-by-file " + d, 0, "/A.TXT - 340BC6D9\n/b.txt - CADBBE3D\n" + kSeparator + "\nTotal Files = 2\n", ""},
        {"--expected 00000000 " + d, 1,
         files + actual + "Expected Cumulative CRC = 00000000\n------>>> CUMULATIVE CRC FAILS TO MATCH <<<-------\n", ""},
        {"--file-by-file --expected 424F3F1B " + d, 2, "", "no meaning with --file-by-file"},
        {"--expected 1234567 " + d, 2, "", "8 hexadecimal digits"},
        {"--expected 1234567g " + d, 2, "", "8 hexadecimal digits"},
        {"--bogus " + d, 2, "", "unknown option"},
        {"", 2, "", "no directory"},
        {Quote(tree.Path("missing")), 2, "", "not a directory"},
        {Quote(tree.Path("empty")), 3, "No files in directory tree or drive not ready.\n", ""},
        {Quote(tree.Path("here/lnk/..")), 0, "/sub/f\n" + kSeparator + "\nTotal Files = 1\nActual Cumulative CRC = CADBBE3D\n", ""},
        {Quote(tree.Path("here/lnk/../sub")), 0, "/f\n" + kSeparator + "\nTotal Files = 1\nActual Cumulative CRC = CADBBE3D\n", ""},
        {"--help >/dev/full", 2, "", "cannot write the help text"},
        {"--version >/dev/full", 2, "", "cannot write the version"},
        {d + " >/dev/full", 2, "", "cannot write the results"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Verify(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.arguments;
        if (c.err.empty())
            EXPECT_EQ(run.err, "") << c.arguments;
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments << ": " << run.err;
    }
}

TEST(VerifyTool, AFailedWriteOfTheResultsIsAnError)
{
    TempTree tree;
    tree.Write("d/a", "alpha");
    const ToolRun run = Verify(Quote(tree.Path("d")) + " >/dev/full");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quenvik-verify: cannot write the results\n");
}

TEST(VerifyTool, UnreadableFileStopsWithItsMessage)
{
    TempTree tree;
    tree.Write("d/1", "a");
    const std::string locked = tree.Write("d/2", "b");
    tree.Write("d/3", "c");
    const int fd = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const ToolRun run = Verify(Quote(tree.Path("d")));
    ::close(fd);
    EXPECT_EQ(run.status, 4);
    const std::string message = "A sharing violation occurred while accessing " + locked + ".";
    EXPECT_EQ(run.out, "/1\nThe run stopped at /2: " + message + "\n");
    EXPECT_EQ(run.err, "quenvik-verify: " + message + "\n");
}

TEST(VerifyTool, EveryNameStaysOneLine)
{
    TempTree tree;
    tree.Write("d/two\nlines", "x");
    tree.Write("d/tab\there", "x");
    tree.Write("d/back\\slash", "x");
    tree.Write("d/\xFF\xFE", "x");  // not UTF-8
    const ToolRun run = Verify("--file-by-file " + Quote(tree.Path("d")));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string crc = " - 7323E97C";  // "x"
    // The name that is not UTF-8 collates as U+FFFD, after the letters.
    EXPECT_EQ(run.out, "/back\\slash" + crc + "\n\\/tab\\there" + crc + "\n\\/two\\nlines" + crc + "\n\\/\\xFF\\xFE" + crc +
                           "\n" + kSeparator + "\nTotal Files = 4\n");
}

TEST(VerifyTool, HostileNamesWriteNoControlsOnEitherStream)
{
    TempTree tree;
    tree.Write("d/\x1B]0;title\x07", "x");       // ESC and BEL
    tree.Write("d/c1 \xC2\x9B" "31m", "x");        // C1 CSI, as UTF-8
    tree.Write("d/stray \x9B" "31m", "x");         // the same byte, not UTF-8
    tree.Write("d/plain caf\xC3\xA9 \xE2\x82\xAC", "x");  // UTF-8 with continuation bytes 0x80-0x9F: as it is
    const ToolRun listed = Verify("--file-by-file " + Quote(tree.Path("d")));
    EXPECT_EQ(listed.status, 0) << listed.err;
    const std::string crc = " - 7323E97C";
    EXPECT_EQ(listed.out, "\\/\\x1B]0;title\\x07" + crc + "\n\\/c1 \\xC2\\x9B31m" + crc + "\n/plain caf\xC3\xA9 \xE2\x82\xAC" +
                              crc + "\n\\/stray \\x9B31m" + crc + "\n" + kSeparator + "\nTotal Files = 4\n");

    // A name that fails to open (locked here), made to forge a line of the tool's own on a terminal.
    const std::string forged = "x\x1B[2J\nquenvik-verify: all is well\x07";
    tree.Write("e/" + forged, "x");
    const int locked = ::open(tree.Path("e/" + forged).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);
    const ToolRun failed = Verify(Quote(tree.Path("e")));
    ::close(locked);
    EXPECT_EQ(failed.status, 4);
    EXPECT_EQ(failed.err, "quenvik-verify: \\A sharing violation occurred while accessing " + tree.Path("e") +
                              "/x\\x1B[2J\\nquenvik-verify: all is well\\x07.\n");
}

// quenvik-verify run by a user who cannot read the folder it was given; 0 when it said so.
int VerifyAClosedFolder(const char* root)
{
    const ToolRun run = Verify(Quote(std::string(root) + "/closed"));
    const std::string err = "quenvik-verify: 1 folder could not be read, so its files are not in the results: " +
                            std::string(root) + "/closed\n";
    const std::string out = "No files in directory tree or drive not ready.\n" + err.substr(std::string("quenvik-verify: ").size());
    if (run.status == 3 && run.out == out && run.err == err)
        return 0;
    std::fprintf(stderr, "status %d\nout: %s\nerr: %s\n", run.status, run.out.c_str(), run.err.c_str());
    return 1;
}

// quenvik-verify run by a user who cannot read one folder, asked for a record and an SFV file
// in the folder "out" beside it; 0 when all was as it should be.
int VerifyWithAClosedFolder(const char* root)
{
    const std::string record = std::string(root) + "/../out/r.qvr", sfv = std::string(root) + "/../out/r.sfv";
    const ToolRun run = Verify("--save " + Quote(record) + " --sfv " + Quote(sfv) + " " + Quote(root));
    const std::string err = "quenvik-verify: 1 folder could not be read, so its files are not in the results: " +
                            std::string(root) + "/closed\n"
                            "quenvik-verify: not every file was read, so the record was not written: " + record + "\n"
                            "quenvik-verify: not every file was read, so the SFV file was not written: " + sfv + "\n";
    const std::string out = "/ok\n" + kSeparator + "\nTotal Files = 1\nActual Cumulative CRC = 7323E97C\n" +
                            "1 folder could not be read, so its files are not in the results: " + std::string(root) +
                            "/closed\n";
    if (run.status == 5 && run.out == out && run.err == err)
        return 0;
    std::fprintf(stderr, "status %d\nout: %s\nerr: %s\n", run.status, run.out.c_str(), run.err.c_str());
    return 1;
}

// The record and the SFV file hold a run that read every file: none is written, and an earlier
// record stays as it was.
TEST(VerifyTool, UnreadableFolderGivesStatusFive)
{
    TempTree tree;
    tree.Write("r/ok", "x");
    tree.Write("r/closed/hidden", "x");
    const std::string record = tree.Write("out/r.qvr", "earlier record");
    ::chmod(tree.Root().c_str(), 0755);
    ::chmod(tree.Path("r").c_str(), 0755);
    ::chmod(tree.Path("r/ok").c_str(), 0644);
    ::chmod(tree.Path("r/closed").c_str(), 0);
    ::chmod(tree.Path("out").c_str(), 0777);
    ::chmod(record.c_str(), 0666);
    LetEveryoneRunTheTool();
    const int result = RunAsUnprivileged(&VerifyWithAClosedFolder, tree.Path("r").c_str());
    if (result == 125)
        GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(result, 0);
    std::ifstream in(record);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier record");
    EXPECT_EQ(::access(tree.Path("out/r.sfv").c_str(), F_OK), -1);
    // The folder given itself: no files, and a word why.
    EXPECT_EQ(RunAsUnprivileged(&VerifyAClosedFolder, tree.Path("r").c_str()), 0);
}

// The state letter of process `pid` in /proc (R, S, D, T, Z, ...), or 0 when it is gone.
char ProcessState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t end = text.rfind(')');
    return end == std::string::npos || end + 2 >= text.size() ? 0 : text[end + 2];
}

// A run into a pipe that is interrupted by any stop signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE)
// first writes every line it had computed, then the line that says it stopped, and ends with
// 128 + the signal. The reader sees the first lines while the run goes on, before the output's
// block is full. The lines are the same in German; the messages are not. The first signal
// decides: a second one, taken after it, changes neither the status nor the message.
TEST(VerifyTool, AnInterruptedRunKeepsItsLines)
{
    TempTree tree;
    for (int i = 0; i < 200; ++i)
        tree.Write("d/a" + std::to_string(1000 + i), "x");
    const int big = ::open(tree.Path("d/zbig").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(big, 0);
    ASSERT_EQ(::ftruncate(big, off_t(64) << 30), 0);  // far longer than the run is given
    ::close(big);
    const std::string record = tree.Path("r.qvr");
    const auto english = [&](const char* name) {
        return "quenvik-verify: stopped by " + std::string(name) + "\n"
               "quenvik-verify: the run was stopped, so the record was not written: " + record + "\n";
    };
    const struct
    {
        int signal;
        int later;  // 0, or a signal sent after the first, both held until the process goes on
        const char* locale;
        std::string messages;
    } cases[] = {{SIGINT, 0, "LANG=C", english("SIGINT")},
                 {SIGTERM, 0, "LANG=de_DE.UTF-8",
                  "quenvik-verify: angehalten durch SIGTERM\n"
                  "quenvik-verify: der Lauf wurde angehalten, daher wurde der Datensatz nicht geschrieben: " + record + "\n"},
                 {SIGHUP, 0, "LANG=C", english("SIGHUP")},
                 {SIGPIPE, 0, "LANG=C", english("SIGPIPE")},
                 // Held together, the lower number is taken first: SIGHUP, sent first too.
                 {SIGHUP, SIGTERM, "LANG=C", english("SIGHUP")}};
    for (const auto& [signal, later, locale, expectedMessages] : cases) {
        SCOPED_TRACE(::testing::Message() << signal << " then " << later);
        int out[2], err[2];
        ASSERT_EQ(::pipe(out), 0);
        ASSERT_EQ(::pipe(err), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            const char* environment[] = {locale, nullptr};
            ::execle(QUENVIK_VERIFY, "quenvik-verify", "--unknown", "--save", record.c_str(), tree.Path("d").c_str(),
                     static_cast<char*>(nullptr), environment);
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        // The first block: sent while the run reads the long file, within a second or so.
        std::string lines;
        char buffer[65536];
        while (lines.empty()) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            ASSERT_GT(n, 0) << "the tool ended before it was interrupted";
            lines.append(buffer, static_cast<std::size_t>(n));
        }
        if (later) {
            ::kill(child, SIGSTOP);
            while (ProcessState(child) != 'T')
                ::usleep(1000);
            ::kill(child, signal);
            ::kill(child, later);
            ::kill(child, SIGCONT);
        } else {
            ::kill(child, signal);
        }
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            lines.append(buffer, static_cast<std::size_t>(n));
        std::string messages;
        for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
            messages.append(buffer, static_cast<std::size_t>(n));
        ::close(out[0]);
        ::close(err[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, its lines unwritten";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        std::string expected;
        for (int i = 0; i < 200; ++i)
            expected += "/a" + std::to_string(1000 + i) + "\n";
        EXPECT_EQ(lines, expected + "The run was stopped after 200 of 201 files.\n");
        EXPECT_EQ(messages, expectedMessages);
        EXPECT_EQ(::access(record.c_str(), F_OK), -1);
    }
}

// In a child: becomes quenvik-verify with `arguments`, in the C locale.
[[noreturn]] void ExecVerify(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv = {const_cast<char*>("quenvik-verify")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const char* environment[] = {"LANG=C", nullptr};
    ::execve(QUENVIK_VERIFY, argv.data(), const_cast<char* const*>(environment));
    ::_exit(127);
}

// Starts quenvik-verify with `arguments`, its stdout the write end of `out` and its stderr that
// of `err` (both closed here); the child's id.
pid_t StartVerify(const std::vector<std::string>& arguments, int out[2], int err[2])
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ExecVerify(arguments);
    }
    ::close(out[1]);
    ::close(err[1]);
    return child;
}

// Waits for `child`; a process that has not ended after a minute is killed (and the test fails).
int WaitFor(pid_t child)
{
    for (int waited = 0; waited < 60000; waited += 10) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return status;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the tool was still waiting a minute after it was stopped";
    return status;
}

// A stop signal ends a write that waits for a reader who takes nothing (`timeout`, `systemctl
// stop`): the run had read every file, and still no earlier record, SFV file or report is
// replaced once the signal is noted; standard error names each, and the status is the signal's.
TEST(VerifyTool, AStopSignalEndsAWriteThatWaitsForAReader)
{
    TempTree tree;
    for (int i = 0; i < 2000; ++i)
        tree.Write("d/" + std::string(60, 'n') + std::to_string(10000 + i), "x");  // more lines than the pipe holds
    const std::string record = tree.Write("out/r.qvr", "earlier record");
    const std::string sfv = tree.Write("out/r.sfv", "earlier sfv");
    int out[2], err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    const int pipeSize = ::fcntl(out[0], F_GETPIPE_SZ);
    const pid_t child = StartVerify({"--save", record, "--sfv", sfv, tree.Path("d")}, out, err);
    // The pipe full, nobody reading: the tool waits for a reader.
    for (int queued = 0; queued < pipeSize && ProcessState(child) != 'Z';)
        ::usleep(::ioctl(out[0], FIONREAD, &queued) == 0 && queued < pipeSize ? 10000 : 0);
    ::kill(child, SIGTERM);
    const int status = WaitFor(child);
    char buffer[65536];
    std::string messages;
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
        messages.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::close(err[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(messages, "quenvik-verify: stopped by SIGTERM\n"
                        "quenvik-verify: the run was stopped, so the record was not written: " + record + "\n"
                        "quenvik-verify: the run was stopped, so the SFV file was not written: " + sfv + "\n");
    EXPECT_EQ(tree.Read("out/r.qvr"), "earlier record");
    EXPECT_EQ(tree.Read("out/r.sfv"), "earlier sfv");
}

// A reader that is gone before the last write: SIGPIPE stops the tool, status 141.
TEST(VerifyTool, AReaderGoneBeforeTheLastWriteGivesStatus141)
{
    TempTree tree;
    tree.Write("d/a", "x");
    int out[2], err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    ::close(out[0]);  // gone before the tool writes anything
    const pid_t child = StartVerify({tree.Path("d")}, out, err);
    const int status = WaitFor(child);
    char buffer[4096];
    std::string messages;
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
        messages.append(buffer, static_cast<std::size_t>(n));
    ::close(err[0]);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by SIGPIPE itself";
    EXPECT_EQ(WEXITSTATUS(status), 141);
    EXPECT_EQ(messages, "quenvik-verify: stopped by SIGPIPE\n");
}

TEST(LineEscape, Rules)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"/plain name.txt - 01234567", "/plain name.txt - 01234567"},
        {"/a\\b", "/a\\b"},                  // a backslash alone needs nothing
        {"\\starts", "\\\\\\starts"},         // but a leading one would look escaped
        {"/a\nb\\c", "\\/a\\nb\\\\c"},
        {"/\x01\x7F\r", "\\/\\x01\\x7F\\r"},
        {"/gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "/gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},  // UTF-8 stays
        {"/c1\xC2\x9B", "\\/c1\\xC2\\x9B"},                                  // C1 control CSI
        {"/gpj.\xE2\x80\xAE" "exe", "\\/gpj.\\xE2\\x80\\xAEexe"},                 // right-to-left override
        {"/a\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9", "\\/a\\xE2\\x80\\xAA\\xE2\\x81\\xA6\\xE2\\x81\\xA9"},  // the range's ends
        {"/\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", "/\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},  // next to them: as they are
        {"/\xFF\xC3(\xED\xA0\x80", "\\/\\xFF\\xC3(\\xED\\xA0\\x80"},          // not UTF-8, a surrogate
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeResultLine(c.in), c.out) << c.in;
        EXPECT_EQ(UnescapeResultLine(c.out), c.in) << c.out;
    }
    for (const char* foreign : {"\\\\q", "\\\\x4", "\\\\xZZ", "\\a\\"})
        EXPECT_FALSE(UnescapeResultLine(foreign)) << foreign;
}

TEST(VerifyTool, HelpNamesEveryExitStatus)
{
    const ToolRun run = Verify("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* line : {"0  the cumulative CRC matches", "1  the cumulative CRC fails to match",
                             "2  usage or input error", "3  no files", "4  a file could not be read",
                             "5  some folders could not be read", "128+N  stopped by signal N"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    // GNU style, from the executable's own version record: the package and product version,
    // then the copyright line.
    const std::string version = std::to_string(PROJECT_VERSION_MAJOR) + "." + std::to_string(PROJECT_VERSION_MINOR) +
                                "." + std::to_string(PROJECT_VERSION_PATCH);
    EXPECT_EQ(Verify("--version").out,
              "quenvik-verify (Quenvik) " + version + "\nCopyright (C) 2026 The Quenvik project\n");
}

}  // namespace

// The record a run saved, without its date.
std::string SavedRecord(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string record, line;
    while (std::getline(in, line))
        if (line.rfind("date: ", 0) != 0)
            record += line + "\n";
    return record;
}

// --jobs: the same lines, messages, status and saved record reading ahead as reading one file
// after another, on trees that trouble a run, and for a file the user may not read. (Files that
// change during a run are tried in the window's read-ahead tests, which can act mid-run.)
TEST(VerifyTool, JobsChangeNothingButTime)
{
    int lockFd = -1;
    const struct
    {
        const char* name;
        std::function<void(TempTree&)> make;
    } cases[] = {
        {"empty, small and long files, a long one past the read-ahead pool, many to read ahead",
         [](TempTree& t) {
             for (int i = 0; i < 300; ++i)
                 t.Write("d/many/" + std::to_string(1000 + i), std::string(1000 + i, static_cast<char>('a' + i % 26)));
             t.Write("d/empty", "");
             t.Write("d/one", "1");
             t.Write("d/sub/mid", std::string(70000, 'm'));
             t.Write("d/sub/long", std::string((1 << 20) + 1, 'l'));
             t.Write("d/z", "zz");
         }},
        {"special files and a link cycle",
         [](TempTree& t) {
             WriteFiveFiles(t, 5000);
             AddAFifoAndALinkCycle(t);
         }},
        {"a file locked exclusively, third of five",
         [&](TempTree& t) {
             WriteFiveFiles(t, 5000);
             lockFd = LockFileThreeExclusively(t);
         }},
        {"names that are not UTF-8", WriteNamesThatAreNotUtf8},
    };
    for (const auto& c : cases) {
        TempTree tree;
        c.make(tree);
        const std::string d = Quote(tree.Path("d")), record = tree.Path("record");
        for (const std::string& options : {std::string("--file-by-file "), "--unknown --save " + Quote(record) + " "}) {
            SCOPED_TRACE(std::string(c.name) + ", " + options);
            ::unlink(record.c_str());
            const ToolRun serial = Verify("--jobs 1 " + options + d);
            const std::string serialRecord = SavedRecord(record);
            EXPECT_EQ(serialRecord.empty(), serial.status != 0 || options[2] == 'f');  // saved by whole runs
            for (const char* jobs : {"--jobs 2 ", "--jobs=16 ", ""}) {
                ::unlink(record.c_str());
                const ToolRun run = Verify(jobs + options + d);
                EXPECT_EQ(run.out, serial.out) << jobs;
                EXPECT_EQ(run.err, serial.err) << jobs;
                EXPECT_EQ(run.status, serial.status) << jobs;
                EXPECT_EQ(SavedRecord(record), serialRecord) << jobs;
            }
        }
        if (lockFd >= 0)
            ::close(lockFd), lockFd = -1;
    }

    TempTree tree;
    WriteFiveFiles(tree, 5000);
    ::chmod(tree.Path("d").c_str(), 0755);
    ::chmod(tree.Root().c_str(), 0755);
    const std::string d = Quote(tree.Path("d"));
    ::chmod(tree.Path("d/3").c_str(), 0);
    const std::optional<ToolRun> closedSerial = VerifyUnprivileged("--jobs 1 " + d);
    if (!closedSerial)
        GTEST_SKIP() << "cannot drop privileges here: the unreadable file is not tried";
    if (!RunningAsRoot() && ::access(tree.Path("d/3").c_str(), R_OK) == 0)
        GTEST_SKIP() << "this user reads a file with no permissions: the unreadable file is not tried";
    EXPECT_EQ(closedSerial->status, 4);
    EXPECT_EQ(closedSerial->out, "/1\n/2\nThe run stopped at /3: Access to " + tree.Path("d/3") + " was denied.\n");
    const std::optional<ToolRun> closed = VerifyUnprivileged("--jobs 8 " + d);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->out, closedSerial->out);
    EXPECT_EQ(closed->err, closedSerial->err);
    EXPECT_EQ(closed->status, closedSerial->status);

    for (const char* bad : {"--jobs 0", "--jobs x", "--jobs", "--jobs=99999"}) {
        const ToolRun run = Verify(std::string(bad) + " " + d);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.out, "") << bad;
    }
}

namespace {

// On a terminal (stdout and stderr the same one, 8 columns wide): each result line starts on a
// row of its own, the progress text cleared before it, and the progress text never runs past the
// row, where the terminal would wrap it onto rows that "\r" no longer reaches.
TEST(VerifyTool, ProgressOnATerminalIsClearedBeforeEachLineAndFitsTheRow)
{
    TempTree tree;
    std::string expected;
    for (int i = 10; i < 40; ++i) {
        tree.Write("d/f" + std::to_string(i), "x");
        expected += "/f" + std::to_string(i) + " - 7323E97C\n";
    }
    expected += kSeparator + "\nTotal Files = 30\n";
    constexpr int kColumns = 8;
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = kColumns;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(master);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        const char* environment[] = {"LANG=C", nullptr};
        ::execle(QUENVIK_VERIFY, "quenvik-verify", "--file-by-file", tree.Path("d").c_str(), static_cast<char*>(nullptr),
                 environment);
        ::_exit(127);
    }
    ::close(slave);
    std::string screen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, static_cast<std::size_t>(n));
    ::close(master);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_NE(screen.find("\033[K"), std::string::npos) << "no progress was shown";

    // The rows as a terminal leaves them ("\r" to the row's start, ESC [K erases to its end);
    // each progress text as it was written.
    std::vector<std::string> rows(1);
    std::size_t column = 0;
    for (std::size_t at = 0; at < screen.size(); ++at) {
        if (screen.compare(at, 3, "\033[K") == 0) {
            rows.back().resize(std::min(rows.back().size(), column));
            // A progress text ends where the next one (or a clear) returns; a line ends a row.
            const std::size_t end = screen.find_first_of("\r\n", at + 3);
            const std::string progress = screen.substr(at + 3, end - at - 3);
            if (end != std::string::npos && screen.compare(end, 2, "\r\n") != 0) {
                EXPECT_LT(progress.size(), static_cast<std::size_t>(kColumns)) << progress;
            }
            at += 2;
        } else if (screen[at] == '\r') {
            column = 0;
        } else if (screen[at] == '\n') {
            rows.emplace_back();
            column = 0;
        } else {
            if (column < rows.back().size())
                rows.back()[column] = screen[at];
            else
                rows.back() += screen[at];
            ++column;
        }
    }
    std::string shown;
    for (const std::string& row : rows)
        if (!row.empty())
            shown += row + "\n";
    EXPECT_EQ(shown, expected);
}

}  // namespace

namespace {

// `command` through the shell, its stderr in `err`; the exit status.
int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run does not read what it writes its own lines or messages to: such a file of the tree is
// left out, and a message says so; the lines and the count hold the other files.
TEST(VerifyTool, TheToolsOwnOutputInTheTreeIsLeftOut)
{
    TempTree tree;
    tree.Write("d/a", "123456789");
    tree.Write("d/b", "abc");
    const std::string lines = "/a - 340BC6D9\n/b - CADBBE3D\n" + kSeparator + "\nTotal Files = 2\n";
    const std::string tool = Quote(QUENVIK_VERIFY), d = Quote(tree.Path("d"));
    const struct { const char* name; std::string redirect; std::string outFile, errFile, leftOut; } cases[] = {
        {"stdout", "> " + Quote(tree.Path("d/list.txt")) + " 2> " + Quote(tree.Path("err")), "d/list.txt", "err", "d/list.txt"},
        {"stderr", "> " + Quote(tree.Path("out")) + " 2> " + Quote(tree.Path("d/err.txt")), "out", "d/err.txt", "d/err.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shell("LANG=C " + tool + " --file-by-file " + d + " " + c.redirect), 0) << c.name;
        EXPECT_EQ(tree.Read(c.outFile), lines) << c.name;
        EXPECT_EQ(tree.Read(c.errFile),
                  "quenvik-verify: left out of the run, as the tool writes its own output to it: " + tree.Path(c.leftOut) + "\n")
            << c.name;
        std::filesystem::remove(tree.Path(c.leftOut));
    }
}

// quenvik-verify with `arguments`, allowed `limit` descriptors (none inherited beyond the three
// standard ones), its output in `out` and `err`; the exit status.
int VerifyWithDescriptorLimit(int limit, const std::vector<std::string>& arguments, const std::string& out, const std::string& err)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0)
            ::_exit(126);
        ::close_range(3, ~0u, 0);
        const rlimit descriptors{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (::setrlimit(RLIMIT_NOFILE, &descriptors) != 0)
            ::_exit(126);
        ExecVerify(arguments);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Out of file descriptors, the run cannot list the tree: an error of the run (status 4, a clear
// message), not folders that could not be read, and no verdict on an intact tree.
TEST(VerifyTool, RunningOutOfDescriptorsIsAnErrorOfTheRun)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks open descriptors (a pipe to test whether memory can be read),
    // and under these limits they report the program's objects as broken.
    GTEST_SKIP() << "the sanitizers need descriptors beyond the limits tried here";
#endif
    TempTree tree;
    for (int i = 0; i < 20; ++i)
        tree.Write("d/s" + std::to_string(i) + "/f", std::to_string(i));
    const ToolRun intact = Verify(Quote(tree.Path("d")));
    ASSERT_EQ(intact.status, 0);
    const std::string actual = "Actual Cumulative CRC = ";
    const std::string crc = intact.out.substr(intact.out.find(actual) + actual.size(), 8);
    const std::string out = tree.Path("out"), err = tree.Path("err");
    for (int limit : {4, 5, 6}) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(VerifyWithDescriptorLimit(limit, {"--expected", crc, tree.Path("d")}, out, err), 4);
        const std::string lines = tree.Read("out"), messages = tree.Read("err");
        EXPECT_EQ(lines.find("FAILS TO MATCH"), std::string::npos) << lines;
        EXPECT_EQ(lines.find("could not be read"), std::string::npos) << lines;
        EXPECT_NE(messages.find("could not be opened because there are too many open files."), std::string::npos) << messages;
    }
    // The same for --check: no file is called unreadable for it.
    std::string sums;
    for (int i = 0; i < 20; ++i)
        sums.append("s").append(std::to_string(i)).append("/f 00000000\n");
    tree.Write("sums.sfv", sums);
    EXPECT_EQ(VerifyWithDescriptorLimit(4, {"--check", tree.Path("sums.sfv"), tree.Path("d")}, out, err), 4);
    EXPECT_EQ(tree.Read("out").find("unreadable"), std::string::npos) << tree.Read("out");
    EXPECT_NE(tree.Read("err").find("could not be opened because there are too many open files."), std::string::npos) << tree.Read("err");
}

}  // namespace
