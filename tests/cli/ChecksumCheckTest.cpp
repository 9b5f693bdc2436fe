// quenvik-verify --check: checksum files of other tools (and its own SFV export) checked against
// a tree, end to end; and checksum files as the outside input they are.
#include "tests/cli/Checksums.h"
#include "tests/support/ToolRun.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool Installed(const char* tool)
{
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// A tree to check: `keep` as recorded, `change` changed since, `gone` removed since, `fifo`
// a FIFO (never opened: unreadable), and names that need the escaped form.
struct CheckedTree
{
    TempTree tree;
    const std::string d = tree.Path("d");
    // The contents when the checksums were taken, by name.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"keep", "123456789"}, {"change", "abc"}, {"gone", "gone"}, {"fifo", ""}, {"sub/sp ace", "x"},
    };

    CheckedTree()
    {
        for (const auto& [name, contents] : files)
            if (name != "fifo")
                tree.Write("d/" + name, contents);
        tree.Write("d/change", "abd");
        std::filesystem::remove(tree.Path("d/gone"));
        ::mkfifo(tree.Path("d/fifo").c_str(), 0644);
    }
};

const char kDiffers[] = "changed: change\nmissing: gone\nunreadable: fifo (is a FIFO)\n";

TEST(ChecksumCheck, EachFormatAndAlgorithmFindsTheChangedMissingAndUnreadableFiles)
{
    CheckedTree t;
    using Line = std::function<std::string(const std::string& name, const std::string& contents)>;
    const auto gnu = [](DigestKind kind, const char* mark) {
        return Line([=](const std::string& name, const std::string& contents) {
            return DigestHex(kind, contents) + mark + name;
        });
    };
    const auto tagged = [](DigestKind kind, const std::string& tag) {
        return Line([=](const std::string& name, const std::string& contents) {
            return tag + " (" + name + ") = " + DigestHex(kind, contents);
        });
    };
    const Line sfv = [](const std::string& name, const std::string& contents) { return name + " " + StandardCrc32Hex(contents); };
    const struct { const char* what; const char* algorithm; Line line; std::string head, end; } cases[] = {
        {"SFV with comments", "CRC-32", sfv, "; made by hand\n;\n", "\n"},
        {"SFV, CRLF and a BOM", "CRC-32", sfv, "\xEF\xBB\xBF; comment\r\n", "\r\n"},
        {"SFV, lower-case CRC and tabs", "CRC-32",
         [](const std::string& name, const std::string& contents) {
             std::string crc = StandardCrc32Hex(contents);
             for (char& c : crc)
                 c = static_cast<char>(std::tolower(c));
             return name + "\t\t" + crc;
         },
         "", "\n"},
        {"md5sum", "MD5", gnu(DigestKind::kMd5, "  "), "", "\n"},
        {"sha1sum -b", "SHA-1", gnu(DigestKind::kSha1, " *"), "", "\n"},
        {"sha256sum with a comment", "SHA-256", gnu(DigestKind::kSha256, "  "), "# release 1.0\n", "\n"},
        {"sha512sum, CRLF", "SHA-512", gnu(DigestKind::kSha512, "  "), "", "\r\n"},
        {"tagged SHA256, a BOM", "SHA-256", tagged(DigestKind::kSha256, "SHA256"), "\xEF\xBB\xBF", "\n"},
        {"tagged SHA-512", "SHA-512", tagged(DigestKind::kSha512, "SHA-512"), "", "\n"},
        {"tagged MD5, no end on the last line", "MD5", tagged(DigestKind::kMd5, "MD5"), "", ""},
    };
    // A name that tells the algorithm, as where a line's digits fit several (MD5: XXH128 too).
    const auto named = [](const std::string& title) {
        return title == "CRC-32" ? "sums.sfv" : title == "MD5" ? "MD5SUMS" : title == "SHA-1" ? "SHA1SUMS"
               : title == "SHA-256" ? "SHA256SUMS" : "SHA512SUMS";
    };
    for (const auto& c : cases) {
        const std::string sums = t.tree.Path(named(c.algorithm));
        t.tree.Write(named(c.algorithm), "");
        std::string text = c.head;
        for (const auto& [name, contents] : t.files)
            text += c.line(name, contents) + (c.end.empty() ? "\n" : c.end);
        if (c.end.empty())
            text.pop_back();
        t.tree.Write(named(c.algorithm), text);
        const ToolRun run = Verify("--check " + Quote(sums) + " " + Quote(t.d));
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, kDiffers + std::string("5 files (") + c.algorithm +
                               "): 1 changed, 1 missing, 1 unreadable\nThe files differ from the checksum file.\n")
            << c.what << "\n" << text;
        EXPECT_EQ(run.err, "") << c.what;
    }
    // Only unreadable files spoil it: status 4; all well: status 0, and --verbose lists each file.
    const std::string sums = t.tree.Path("sums.sha256");
    t.tree.Write("sums.sha256", gnu(DigestKind::kSha256, "  ")("keep", "123456789") + "\n" + gnu(DigestKind::kSha256, "  ")("fifo", "") + "\n");
    const ToolRun unreadable = Verify("--check " + Quote(sums) + " " + Quote(t.d));
    EXPECT_EQ(unreadable.status, 4);
    EXPECT_EQ(unreadable.out, "unreadable: fifo (is a FIFO)\n2 files (SHA-256): 0 changed, 0 missing, 1 unreadable\n"
                              "The files could not be checked whole: some could not be read.\n");
    t.tree.Write("sums.sha256", sfv("keep", "123456789") + "\n" + sfv("./sub//sp ace", "x") + "\n" + sfv("sub\\sp ace", "x") + "\n");
    const ToolRun clean = Verify("--check " + Quote(sums) + " --verbose " + Quote(t.d));
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, "OK: keep\nOK: sub/sp ace\nOK: sub/sp ace\n3 files (CRC-32): 0 changed, 0 missing, 0 unreadable; 1 named a "
                         "file named before, read once\n"
                         "The files match the checksum file.\n");
}

TEST(ChecksumCheck, EscapedNamesAndTheChecksumFilesOwnFolder)
{
    TempTree tree;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"two\nlines", "a"}, {"back\\slash", "b"}, {"cr\r", "c"}, {"#hash", "d"}, {" lead", "e"},
    };
    std::string gnu, tagged;
    for (const auto& [name, contents] : files) {
        tree.Write("d/" + name, contents);
        std::string escaped;
        for (const char c : name)
            escaped += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\\' ? "\\\\" : std::string(1, c);
        const bool needs = escaped != name;
        gnu += (needs ? "\\" : "") + DigestHex(DigestKind::kSha256, contents) + "  " + escaped + "\n";
        tagged += (needs ? "\\" : "") + std::string("SHA1 (") + escaped + ") = " + DigestHex(DigestKind::kSha1, contents) + "\n";
    }
    // "#hash" would be a comment in a *sum file: such files cannot name it, and neither do these.
    gnu.erase(gnu.find(DigestHex(DigestKind::kSha256, "d")), 64 + 2 + 6);
    tagged.erase(tagged.find("SHA1 (#hash)"), 12 + 3 + 40 + 1);
    for (const auto& [name, text] : {std::pair{"SHA256SUMS", gnu}, {"SHA1SUMS", tagged}}) {
        tree.Write(std::string("d/") + name, text);
        // No directory: the names are relative to the checksum file's folder.
        const ToolRun run = Verify("--verbose --check " + Quote(tree.Path("d/") + name));
        EXPECT_EQ(run.status, 0) << name << ": " << run.err << text;
        EXPECT_NE(run.out.find("OK: \\two\\nlines\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("4 files"), std::string::npos) << run.out;
    }
    // In an SFV file, '#' starts a name; a backslash separates folders.
    std::string sfv = "; comment\n";
    sfv += "#hash " + StandardCrc32Hex("d") + "\n" + " lead " + StandardCrc32Hex("e") + "\n";
    tree.Write("d/check.sfv", sfv);
    const ToolRun run = Verify("--check " + Quote(tree.Path("d/check.sfv")));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("2 files (CRC-32)"), std::string::npos) << run.out;
}

// A checksum file is anyone's: it cannot make the tool open anything outside the directory, nor
// hang it, nor crash it; what it cannot read ends with status 2 and the line at fault.
TEST(ChecksumCheck, OutsideInputIsConfinedAndBoundedAndBrokenFilesNameTheirLine)
{
    TempTree tree;
    tree.Write("d/a", "123456789");
    tree.Write("d/sub/b", "abc");
    tree.Write("secret", "outside");
    ASSERT_EQ(::symlink("../secret", tree.Path("d/out").c_str()), 0);
    ASSERT_EQ(::symlink("sub/b", tree.Path("d/in").c_str()), 0);
    ASSERT_EQ(::symlink("sub", tree.Path("d/folder-link").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", tree.Path("d/zero").c_str()), 0);
    ASSERT_EQ(::symlink(tree.Root().c_str(), tree.Path("d/up").c_str()), 0);
    const std::string d = tree.Path("d"), sums = tree.Path("SHA256SUMS");
    const auto line = [](const std::string& name, const std::string& contents) {
        return DigestHex(DigestKind::kSha256, contents) + "  " + name + "\n";
    };
    tree.Write("SHA256SUMS", line("out", "outside") + line("up/secret", "outside") + line("in", "abc") + line("folder-link/b", "abc") +
                        line("zero", "") + line("sub", "") + line("a/below", "") + line("a", "123456789"));
    const ToolRun confined = Verify("--check " + Quote(sums) + " " + Quote(d));
    EXPECT_EQ(confined.status, 1) << confined.err;
    EXPECT_EQ(confined.out, "unreadable: out (a link leads outside the directory)\n"
                            "unreadable: up/secret (a link leads outside the directory)\n"
                            "unreadable: zero (a link leads outside the directory)\n"
                            "unreadable: sub (is a directory)\n"
                            "missing: a/below\n"
                            // "in" and "folder-link/b" are one file
                            "8 files (SHA-256): 0 changed, 1 missing, 4 unreadable; 1 named a file named before, read once\n"
                            "The files differ from the checksum file.\n");

    // Every line out of form is in the reader's own table (tests/verify/records); here, that the
    // tool refuses a checksum file with its name, the line and status 2, and checks nothing.
    const std::string a = DigestHex(DigestKind::kSha256, "123456789");
    const struct { std::string text; const char* error; } broken[] = {
        {line("a", "123456789") + line("sub/../../secret", "outside"), "line 2: the name is refused"},
        {std::string(3 << 20, 'x'), "line 1: longer than 1048576 bytes"},
        // Nothing but improperly formatted lines: the first is named.
        {"\x7F" "ELF\x02\x01\x01\n\x89PNG\r\n", "no properly formatted checksum lines (SFV, *sum or tagged) in it; line 1: not a "
                                                 "checksum line of a known form (SFV, *sum or tagged) (and 1 more)"},
        {"\\" + a + "  a\\tb\n", "no properly formatted checksum lines (SFV, *sum or tagged) in it; line 1: the name has a backslash"},
        {"MD5 (a) = " + a + "\n", "no properly formatted checksum lines (SFV, *sum or tagged) in it; line 1: not a checksum line"},
        {"# nothing but a comment\n\n", "no properly formatted checksum lines"},
        {"", "no properly formatted checksum lines"},
    };
    for (const auto& c : broken) {
        tree.Write("SHA256SUMS", c.text);
        const ToolRun run = Verify("--check " + Quote(sums) + " " + Quote(d));
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_EQ(run.out, "") << c.error;
        EXPECT_EQ(run.err.rfind("quenvik-verify: " + sums + ": " + c.error, 0), 0u) << run.err;
    }
    // The checksum file itself: a regular file, or a stream (standard input, a pipe: SumsTest).
    for (const auto& [path, message] : {std::pair<std::string, std::string>{"/dev/zero", "is a device"}, {d, "is a directory"}}) {
        const ToolRun run = Verify("--check " + Quote(path) + " " + Quote(d));
        EXPECT_EQ(run.status, 2) << path;
        EXPECT_EQ(run.err, "quenvik-verify: " + path + ": " + message + "\n");
    }
    // --format forces the algorithm, and with it the form.
    tree.Write("SHA256SUMS", line("a", "123456789"));
    EXPECT_EQ(Verify("--check " + Quote(sums) + " --format sha256 " + Quote(d)).status, 0);
    const ToolRun forced = Verify("--check " + Quote(sums) + " --format md5 " + Quote(d));
    EXPECT_EQ(forced.status, 2);
    EXPECT_NE(forced.err.find("line 1: a SHA-256 or SHA3-256 line where the file holds MD5 values\n"), std::string::npos) << forced.err;
    const ToolRun asSfv = Verify("--check " + Quote(sums) + " --format sfv " + Quote(d));
    EXPECT_EQ(asSfv.status, 2);
    EXPECT_NE(asSfv.err.find("line 1: not a checksum line of a known form (CRC-32 SFV: NAME CRC)"), std::string::npos) << asSfv.err;
    const struct { const char* arguments; const char* message; } refused[] = {
        {"--format crc --check x", "--format takes sfv, md5, sha1, sha224, sha256, sha384, sha512, sha3-256, sha3-512, blake2b, "
                                   "xxh64, xxh128 or xxh3"},
        {"--format md5 ", "--format, --verbose, --quiet, --status, --ignore-missing, --strict and --warn belong to --check"},
        {"--verbose /tmp", "--format, --verbose, --quiet, --status, --ignore-missing, --strict and --warn belong to --check"},
        {"--ignore-missing /tmp", "--format, --verbose, --quiet, --status, --ignore-missing, --strict and --warn belong to --check"},
        {"--check x --save y /tmp", "--check takes only a checksum file, --format, --verbose, --quiet, --status, --ignore-missing, "
                                    "--strict, --warn and a directory"},
        {"-c x -j 2 /tmp", "--check takes only a checksum file, --format, --verbose, --quiet, --status, --ignore-missing, "
                           "--strict, --warn and a directory"},
        {"-c x -qv /tmp", "--verbose, --quiet and --status exclude each other"},
        {"--check", "--check needs a file name"},
        {"--s x /tmp", "ambiguous option --s: it starts more than one"},
        {"-x /tmp", "unknown option -x"},
        {"--sfv", "--sfv needs a file name"},
        {"/tmp -j", "--jobs needs a number"},
    };
    for (const auto& [arguments, message] : refused) {
        const ToolRun run = Verify(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.err.rfind(std::string("quenvik-verify: ") + message + "\n", 0), 0u) << arguments << ": " << run.err;
    }
}

// What sha256sum, md5sum, rhash and cksfv write, and the tool's own SFV export, checks clean, and
// a change is found in each.
TEST(ChecksumCheck, FilesWrittenByOtherToolsAndByItsOwnExportCheckClean)
{
    TempTree tree;
    tree.Write("d/a", "123456789");
    tree.Write("d/sub/b c", "abc");
    tree.Write("d/sub/two\nlines", "e");
    // Each peer's command writes a file from inside the tree, under the name such files go by
    // (which tells an algorithm that the digits leave open); the peers not installed are left out.
    const std::string d = tree.Path("d");
    ASSERT_EQ(Verify("--sfv " + Quote(tree.Path("own.sfv")) + " " + Quote(d)).status, 0);
    std::vector<std::pair<std::string, std::string>> commands = {{"true", tree.Path("own.sfv")}};
    const std::string all = "a 'sub/b c' \"$(printf 'sub/two\\nlines')\"";
    for (const std::string tool : {"sha256sum", "md5sum", "sha512sum"}) {
        const std::string named = tree.Path(tool.substr(0, tool.size() - 3) + ".sums");
        commands.emplace_back(tool + " " + all + " > " + Quote(named), named);
        commands.emplace_back(tool + " --tag " + all + " > " + Quote(tree.Path("tagged")), tree.Path("tagged"));
    }
    if (Installed("rhash")) {
        commands.emplace_back("rhash --sfv a 'sub/b c' > " + Quote(tree.Path("rhash.sfv")), tree.Path("rhash.sfv"));
        commands.emplace_back("rhash --sha256 a 'sub/b c' > " + Quote(tree.Path("SHA256SUMS")), tree.Path("SHA256SUMS"));
    }
    if (Installed("cksfv"))
        commands.emplace_back("cksfv a 'sub/b c' > " + Quote(tree.Path("cksfv.sfv")), tree.Path("cksfv.sfv"));
    for (const auto& [command, sums] : commands) {
        ASSERT_EQ(std::system(("cd " + Quote(d) + " && " + command).c_str()), 0) << command;
        const ToolRun clean = Verify("--check " + Quote(sums) + " " + Quote(d));
        EXPECT_EQ(clean.status, 0) << command << "\n" << clean.out << clean.err;
        tree.Write("d/sub/b c", "abd");
        const ToolRun changed = Verify("--check " + Quote(sums) + " " + Quote(d));
        EXPECT_EQ(changed.status, 1) << command;
        EXPECT_EQ(changed.out.substr(0, changed.out.find('\n') + 1), "changed: sub/b c\n") << command;
        tree.Write("d/sub/b c", "abc");
    }
}

// A checksum file that names one file many times (again, as ./NAME, through a link) has it read
// once: a small hostile file cannot make the check read a large file over and over. Each line
// still gets its own finding, and the count says how many were not read again.
TEST(ChecksumCheck, AFileNamedManyTimesIsReadOnce)
{
    TempTree tree;
    tree.Write("d/a", "123456789");
    tree.Write("d/b", "abc");
    ASSERT_EQ(::symlink("a", tree.Path("d/link").c_str()), 0);
    const auto line = [](const std::string& name, const std::string& contents) {
        return DigestHex(DigestKind::kSha256, contents) + "  " + name + "\n";
    };
    tree.Write("SHA256SUMS", line("a", "123456789") + line("a", "123456789") + line("./a", "123456789") + line("link", "123456789") +
                           line("b", "abc") + line("a", "changed"));
    const ToolRun run = Verify("--check " + Quote(tree.Path("SHA256SUMS")) + " --verbose " + Quote(tree.Path("d")));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "OK: a\nOK: a\nOK: a\nOK: link\nOK: b\nchanged: a\n"
                       "6 files (SHA-256): 1 changed, 0 missing, 0 unreadable; 4 named a file named before, read once\n"
                       "The files differ from the checksum file.\n");
}

// What stands at a name is said as it is found at the open: a name that is not there is missing,
// whatever was there at an earlier look; a FIFO, socket or folder is named for what it is.
TEST(ChecksumCheck, EachNameIsJudgedByWhatItsOpenFinds)
{
    TempTree tree;
    tree.Write("d/a", "123456789");
    tree.MakeDir("d/folder");
    ASSERT_EQ(::mkfifo(tree.Path("d/fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("nowhere", tree.Path("d/dangling").c_str()), 0);
    ASSERT_EQ(::symlink("loop", tree.Path("d/loop").c_str()), 0);
    const auto line = [](const std::string& name) { return DigestHex(DigestKind::kSha256, "") + "  " + name + "\n"; };
    tree.Write("SHA256SUMS", line("fifo") + line("folder") + line("dangling") + line("loop") + line("gone") + line("a/below"));
    const ToolRun run = Verify("--check " + Quote(tree.Path("SHA256SUMS")) + " " + Quote(tree.Path("d")));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "unreadable: fifo (is a FIFO)\nunreadable: folder (is a directory)\nmissing: dangling\n"
                       "unreadable: loop (too many links)\nmissing: gone\nmissing: a/below\n"
                       "6 files (SHA-256): 0 changed, 3 missing, 3 unreadable\n"
                       "The files differ from the checksum file.\n");
}

}  // namespace
