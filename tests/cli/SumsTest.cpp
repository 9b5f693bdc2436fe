// Checksum files for others (--sums) checked by the tools that read them, and --check as scripts
// use sha256sum -c: its switches, its verdict and status on the lines people hand around.
#include "tests/cli/Checksums.h"
#include "tests/support/ToolRun.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace {

bool Installed(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The exit status of `command` run by the shell.
int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Names that a naive list gets wrong: a trailing space, a line break, a backslash (also leading),
// bytes that are not UTF-8, a '*' that a reader could take for the binary mark.
const char* const kOddNames[] = {"plain", "trailing ", "two\nlines", "back\\slash", "\\lead", "not-utf8-\xFF\xFE",
                                 "sub/*star", " lead"};

// Each algorithm, with and without --tag: the tool that writes that form checks the file written
// (in the tree, with --strict so that no line may be left out), and so does --check; a changed
// file is found by both. xxhsum reads no escapes: the name with a line break is left out, said so.
TEST(Sums, EachAlgorithmsFileForOddNamesPassesItsOwnToolsCheck)
{
    TempTree tree;
    for (const char* name : kOddNames)
        tree.Write(std::string("d/") + name, std::string("contents of ") + name);
    const std::string d = tree.Path("d");
    const struct { const char* hash; const char* tool; } cases[] = {
        {"md5", "md5sum"},       {"sha1", "sha1sum"},     {"sha224", "sha224sum"}, {"sha256", "sha256sum"},
        {"sha384", "sha384sum"}, {"sha512", "sha512sum"}, {"sha3-256", nullptr},   {"sha3-512", nullptr},
        {"blake2b", "b2sum"},    {"xxh64", "xxhsum"},     {"xxh128", "xxhsum"},    {"xxh3", "xxhsum"},
    };
    for (const auto& c : cases) {
        const bool xxh = std::string(c.hash).rfind("xxh", 0) == 0;
        for (const char* tag : {"", " --tag"}) {
            const std::string what = std::string(c.hash) + tag;
            // A name the hash tells (list.sha3-256): untagged lengths can fit more than one.
            const std::string sums = tree.Path(std::string("list") + (*tag ? "-tagged" : "") + "." + c.hash);
            const ToolRun written = Verify("--sums " + Quote(sums) + " --hash " + c.hash + tag + " " + Quote(d));
            ASSERT_EQ(written.status, 0) << what << ": " << written.err;
            EXPECT_EQ(written.err, xxh ? "quenvik-verify: left out of the checksum file, whose form cannot name it: \\two\\nlines\n" : "")
                << what;
            const std::string text = tree.Read(sums.substr(tree.Root().size() + 1));
            EXPECT_NE(text.find(DigestHex(*DigestKindNamed(c.hash), "contents of plain")), std::string::npos) << what << text;
            if (c.tool && Installed(c.tool)) {
                EXPECT_EQ(Shell("cd " + Quote(d) + " && " + c.tool + " -c --strict " + Quote(sums) + " >/dev/null 2>&1"), 0)
                    << what << "\n" << text;
            }
            const ToolRun checked = Verify("-c " + Quote(sums) + " " + Quote(d));
            EXPECT_EQ(checked.status, 0) << what << ": " << checked.out << checked.err;
            EXPECT_EQ(checked.err, "") << what;
        }
    }
    // A change is found by the tool and by --check.
    const std::string sums = tree.Path("SHA256SUMS");
    ASSERT_EQ(Verify("--sums " + Quote(sums) + " " + Quote(d)).status, 0);
    tree.Write("d/trailing ", "changed");
    if (Installed("sha256sum")) {
        EXPECT_EQ(Shell("cd " + Quote(d) + " && sha256sum -c --quiet " + Quote(sums) + " >/dev/null 2>&1"), 1);
    }
    const ToolRun changed = Verify("-c " + Quote(sums) + " " + Quote(d));
    EXPECT_EQ(changed.status, 1);
    EXPECT_EQ(changed.out.rfind("changed: trailing \n", 0), 0u) << changed.out;
}

// Where the checksum file goes, as --save and --sfv: never over a file of the tree; --tag only
// with it.
TEST(Sums, WrittenAsTheOtherOutputsAre)
{
    TempTree tree;
    tree.Write("d/a", "a");
    const std::string d = tree.Path("d");
    const ToolRun inTree = Verify("--sums " + Quote(d + "/a") + " " + Quote(d));
    EXPECT_EQ(inTree.status, 2);
    EXPECT_EQ(inTree.err, "quenvik-verify: cannot write the checksum file to " + d + "/a: it is a file of the tree being read\n");
    EXPECT_EQ(tree.Read("d/a"), "a");
    EXPECT_EQ(Verify("--tag " + Quote(d)).err, "quenvik-verify: --tag is for the checksum file: it needs --sums\n"
                                               "Try 'quenvik-verify --help'.\n");
}

// --check against sha256sum -c: the same verdict (zero or not) on the lines and switches scripts
// meet, and the tool's own documented status; run by sha256sum too where it is installed.
TEST(Sums, CheckGivesSha256sumsVerdictOnItsSwitchesAndLines)
{
    TempTree tree;
    tree.Write("d/a", "a");
    tree.Write("d/b", "b");
    tree.MakeDir("d/folder");
    const std::string d = tree.Path("d");
    const std::string a = DigestHex(DigestKind::kSha256, "a"), b = DigestHex(DigestKind::kSha256, "b");
    const std::string good = a + "  a\n" + b + "  b\n";
    const struct { const char* what; std::string text; const char* switches; int status; const char* out; const char* err; } cases[] = {
        {"clean", good, "", 0, "2 files (SHA-256): 0 changed, 0 missing, 0 unreadable\nThe files match the checksum file.\n", ""},
        {"one junk line among good ones", good + "junk\n", "", 0,
         "2 files (SHA-256): 0 changed, 0 missing, 0 unreadable; 1 improperly formatted line left out\n"
         "The files match the checksum file.\n",
         "quenvik-verify: SUMS: WARNING: 1 line is improperly formatted and left out (line 3)\n"},
        {"--strict", good + "junk\n" + "junk\n", "--strict --quiet", 2, "",
         "quenvik-verify: SUMS: WARNING: 2 lines are improperly formatted and left out (lines 3, 4)\n"},
        {"--warn", "junk\n" + good, "-w --quiet", 0, "",
         "quenvik-verify: SUMS: line 1 is improperly formatted: not a checksum line of a known form (SFV, *sum or tagged)\n"},
        {"one space between value and name", a + " a\n", "--quiet", 0, "", ""},
        {"two spaces, then one: improperly formatted", a + "  a\n" + b + " b\n", "--quiet", 0, "",
         "quenvik-verify: SUMS: WARNING: 1 line is improperly formatted and left out (line 2)\n"},
        {"MD5 and SHA-256 tags mixed", "SHA256 (a) = " + a + "\nMD5 (b) = " + DigestHex(DigestKind::kMd5, "b") + "\n", "--quiet", 0, "",
         "quenvik-verify: SUMS: WARNING: 1 line is improperly formatted and left out (line 2)\n"},
        {"a name ending in /", a + "  a/\n", "", 4,
         "unreadable: a (the name ends in '/': it names no regular file)\n1 file (SHA-256): 0 changed, 0 missing, 1 unreadable\n"
         "The files could not be checked whole: some could not be read.\n",
         ""},
        {"a missing file", good + a + "  gone\n", "--quiet", 1, "missing: gone\n", ""},
        {"--ignore-missing", good + a + "  gone\n", "--ignore-missing", 0,
         "3 files (SHA-256): 0 changed, 0 missing, 0 unreadable; 1 missing left out\nThe files match the checksum file.\n", ""},
        {"--ignore-missing, nothing there", a + "  gone\n", "--ignore-missing", 1,
         "1 file (SHA-256): 0 changed, 0 missing, 0 unreadable; 1 missing left out\nThe files match the checksum file.\n",
         "quenvik-verify: SUMS: no file was verified\n"},
        {"--status, a changed file", b + "  a\n", "--status", 1, "", ""},
        {"--status, junk", good + "junk\n", "--status", 0, "", ""},
    };
    const std::string sums = tree.Path("SHA256SUMS");
    const bool bReference = Installed("sha256sum");
    for (const auto& c : cases) {
        tree.Write("SHA256SUMS", c.text);
        const ToolRun run = Verify("-c " + Quote(sums) + " " + c.switches + " " + Quote(d));
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.out, c.out) << c.what;
        std::string err = run.err;
        if (const std::size_t at = err.find(sums); at != std::string::npos)
            err.replace(at, sums.size(), "SUMS");
        EXPECT_EQ(err, c.err) << c.what;
        if (bReference) {
            const int reference = Shell("cd " + Quote(d) + " && sha256sum -c " + c.switches + " " + Quote(sums) + " >/dev/null 2>&1");
            EXPECT_EQ(reference == 0, c.status == 0) << c.what << ": sha256sum gives " << reference;
        }
    }
}

// Untagged lengths that fit more than one algorithm are never guessed; a name, a tag or --format
// says which. Standard input and pipes are checksum files too.
TEST(Sums, AmbiguousLengthsAreRefusedUnlessSomethingTellsAndStreamsAreRead)
{
    TempTree tree;
    tree.Write("d/a", "a");
    const std::string d = tree.Path("d");
    const std::string b2 = DigestHex(DigestKind::kBlake2b, "a") + "  a\n";
    tree.Write("list", b2);
    const ToolRun refused = Verify("-c " + Quote(tree.Path("list")) + " " + Quote(d));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "quenvik-verify: " + tree.Path("list") +
                               ": line 1: 128 hexadecimal digits fit SHA-512, SHA3-512 and BLAKE2b, and nothing tells which: name it "
                               "with --format (sha512, sha3-512 or blake2b), or use a file whose lines are tagged or whose name "
                               "tells it (such as SHA256SUMS, B2SUMS or list.sha3-256)\n");
    const struct { const char* name; std::string text; const char* format; const char* title; } told[] = {
        {"B2SUMS", b2, "", "BLAKE2b"},
        {"list", b2, "--format blake2b", "BLAKE2b"},
        {"list.txt", "BLAKE2b (a) = " + DigestHex(DigestKind::kBlake2b, "a") + "\n", "", "BLAKE2b"},
        {"list.sha3-256", DigestHex(DigestKind::kSha3_256, "a") + "  a\n", "", "SHA3-256"},
        {"x.xxh128", DigestHex(DigestKind::kXxh128, "a") + "  a\n", "", "XXH128"},
        {"MD5SUMS", DigestHex(DigestKind::kMd5, "a") + "  a\n", "", "MD5"},
        {"list", "XXH3_" + DigestHex(DigestKind::kXxh3, "a") + "  a\n", "", "XXH3"},
        {"list", DigestHex(DigestKind::kXxh64, "a") + "  a\n", "", "XXH64"},
    };
    for (const auto& c : told) {
        tree.Write(c.name, c.text);
        const ToolRun run = Verify("-c " + Quote(tree.Path(c.name)) + " " + c.format + " " + Quote(d));
        EXPECT_EQ(run.status, 0) << c.name << " " << c.format << ": " << run.err;
        EXPECT_EQ(run.out, std::string("1 file (") + c.title + "): 0 changed, 0 missing, 0 unreadable\nThe files match the checksum file.\n")
            << c.name;
    }
    // "-" and a pipe: the names relative to the current folder, as sha256sum reads them; with no
    // name to tell, 64 digits need --format.
    tree.Write("SHA256SUMS", DigestHex(DigestKind::kSha256, "a") + "  a\n");
    const std::string tool = QUENVIK_VERIFY;
    EXPECT_EQ(Shell("cd " + Quote(d) + " && cat ../SHA256SUMS | " + Quote(tool) + " -c - --status --format sha256"), 0);
    EXPECT_EQ(Shell("cd " + Quote(d) + " && cat ../SHA256SUMS | " + Quote(tool) + " --check=- --status --format sha256"), 0);
    EXPECT_EQ(Shell("cd " + Quote(d) + " && echo junk | " + Quote(tool) + " -c - 2>/dev/null"), 2);
    ASSERT_EQ(Shell("mkfifo " + Quote(tree.Path("pipe"))), 0);
    EXPECT_EQ(Shell("cd " + Quote(d) + " && (cat ../SHA256SUMS > ../pipe &) && " + Quote(tool) + " -c ../pipe --status --format sha256"), 0);
}

}  // namespace
