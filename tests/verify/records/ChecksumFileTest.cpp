// Checksum files of other tools read in-process: each form's lines, the broken files refused with
// the line at fault, and telling checksum files from other files by their content, as a window
// offering them does. What the tool does with them is in tests/cli/ChecksumCheckTest.cpp.
#include "platform/core/MessageDigest.h"
#include "tests/support/TempTree.h"
#include "verify/records/ChecksumFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The MD5, SHA-1 and SHA-256 of "123456789", and 128 digits for a SHA-512: the reader checks the
// form of a value, not what it is of.
const std::string kSha256 = "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225";
const std::string kMd5 = "25f9e794323b453885f5181f1b624d0b", kSha1 = "f7c3bc1d808e04732adf679965ccc34ca7ae3441";
const std::string kSha512 = std::string(64, 'a') + std::string(64, 'F');

struct Entry
{
    std::string name;
    std::string hex;  // the expected value, lower-case
    std::size_t line;
    bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.line << ": " << entry.hex << " " << entry.name; }

std::vector<Entry> EntriesOf(const ChecksumFile& file)
{
    std::vector<Entry> entries;
    for (const ChecksumEntry& entry : file.Entries())
        entries.push_back({entry.name, HexOfBytes(entry.expected), entry.line});
    return entries;
}

TEST(ChecksumFile, ReadsTheLinesOfEachForm)
{
    TempTree tree;
    const struct
    {
        const char* what;
        std::string text;
        std::optional<ChecksumAlgorithm> forced;
        ChecksumFileKind kind;
        std::vector<Entry> entries;
    } cases[] = {
        {"SFV: comments, '\\' between folders, white space before the CRC, \r\n line ends",
         "; made by cksfv\r\nsub\\b.txt CBF43926\r\n./a  \t 0000abcd\r\n", std::nullopt,
         {ChecksumForm::kSfv, ChecksumAlgorithm::kCrc32}, {{"sub/b.txt", "cbf43926", 2}, {"a", "0000abcd", 3}}},
        {"SFV: a '#' line is a name there, once a line of values tells the form", "#1 CBF43926\nx CBF43926\n", std::nullopt,
         {ChecksumForm::kSfv, ChecksumAlgorithm::kCrc32}, {{"#1", "cbf43926", 1}, {"x", "cbf43926", 2}}},
        {"sha256sum: a byte-order mark, a comment, the binary mark, an escaped name, empty lines",
         "\xEF\xBB\xBF# made by sha256sum\n" + kSha256 + " *bin/a\n\n  \n\\" + kSha256 + "  a\\nb\\\\c\\r\n", std::nullopt,
         {ChecksumForm::kGnu, ChecksumAlgorithm::kSha256}, {{"bin/a", kSha256, 2}, {"a\nb\\c\r", kSha256, 5}}},
        {"md5sum, upper-case digits, a last line without its end", kMd5 + "  a\n" + "25F9E794323B453885F5181F1B624D0B  ./b//c",
         std::nullopt, {ChecksumForm::kGnu, ChecksumAlgorithm::kMd5}, {{"a", kMd5, 1}, {"b/c", kMd5, 2}}},
        {"sha1sum", kSha1 + "  a\n", std::nullopt, {ChecksumForm::kGnu, ChecksumAlgorithm::kSha1}, {{"a", kSha1, 1}}},
        {"sha512sum", kSha512 + "  a\n", std::nullopt, {ChecksumForm::kGnu, ChecksumAlgorithm::kSha512},
         {{"a", std::string(64, 'a') + std::string(64, 'f'), 1}}},
        {"tagged, with and without the hyphen, a name with spaces and brackets",
         "SHA-256 (a b (1)) = " + kSha256 + "\nSHA256 (c) = " + kSha256 + "\n", std::nullopt,
         {ChecksumForm::kTagged, ChecksumAlgorithm::kSha256}, {{"a b (1)", kSha256, 1}, {"c", kSha256, 2}}},
        {"tagged and escaped", "\\MD5 (a\\nb) = " + kMd5 + "\n", std::nullopt, {ChecksumForm::kTagged, ChecksumAlgorithm::kMd5},
         {{"a\nb", kMd5, 1}}},
        {"a tagged line among sha256sum's", kSha256 + "  a\nSHA256 (b) = " + kSha256 + "\n", std::nullopt,
         {ChecksumForm::kGnu, ChecksumAlgorithm::kSha256}, {{"a", kSha256, 1}, {"b", kSha256, 2}}},
        {"the algorithm forced to the one the lines hold", kSha256 + "  a\n", ChecksumAlgorithm::kSha256,
         {ChecksumForm::kGnu, ChecksumAlgorithm::kSha256}, {{"a", kSha256, 1}}},
        {"forced to SFV: a '#' line is a name", "#1 CBF43926\n", ChecksumAlgorithm::kCrc32,
         {ChecksumForm::kSfv, ChecksumAlgorithm::kCrc32}, {{"#1", "cbf43926", 1}}},
    };
    for (const auto& c : cases) {
        // 32 and 64 digits fit more than one algorithm: the file's name tells which, as
        // MD5SUMS and SHA256SUMS do.
        const char* name = c.kind.algorithm == ChecksumAlgorithm::kMd5      ? "MD5SUMS"
                           : c.kind.algorithm == ChecksumAlgorithm::kSha256 ? "SHA256SUMS"
                           : c.kind.algorithm == ChecksumAlgorithm::kSha512 ? "SHA512SUMS"
                                                                            : "sums";
        const std::string path = tree.Write(name, c.text);
        ChecksumFile file;
        std::string error;
        ASSERT_TRUE(file.Read(path.c_str(), c.forced, error)) << c.what << ": " << error;
        EXPECT_TRUE(file.Misformatted().empty()) << c.what;
        EXPECT_EQ(file.Kind().form, c.kind.form) << c.what;
        EXPECT_EQ(file.Kind().algorithm, c.kind.algorithm) << c.what;
        EXPECT_EQ(EntriesOf(file), c.entries) << c.what;
    }
}

// A checksum file is anyone's: a NUL byte, a line beyond the bound or a name out of the
// directory ends the reading with the line at fault, as does a file without one line of values;
// nothing but a regular file or a stream is opened.
TEST(ChecksumFile, ABrokenFileIsRefusedWithItsLine)
{
    TempTree tree;
    const auto line = [](const std::string& name) { return kSha256 + "  " + name + "\n"; };
    const struct { std::string text; std::optional<ChecksumAlgorithm> forced; const char* error; } broken[] = {
        {line("../secret"), std::nullopt, "line 1: the name is refused"},
        {line("a") + line("sub/../../secret"), std::nullopt, "line 2: the name is refused"},
        {line("/etc/passwd"), std::nullopt, "line 1: the name is refused"},
        {line("./."), std::nullopt, "line 1: the name is refused"},
        {"SHA256 (/etc/passwd) = " + kSha256 + "\n", std::nullopt, "line 1: the name is refused"},
        {"; sfv\n/etc/passwd CBF43926\n", std::nullopt, "line 2: the name is refused"},
        {"..\\secret CBF43926\n", std::nullopt, "line 1: the name is refused"},
        {line("a") + kSha256 + std::string("  a\0b\n", 6), std::nullopt, "line 2: holds a NUL byte"},
        {std::string(3 << 20, 'x'), std::nullopt, "line 1: longer than 1048576 bytes"},
        // No line of values: the first line out of form is named.
        {"\x7F" "ELF\x02\x01\x01\n\x89PNG\r\n", std::nullopt,
         "no properly formatted checksum lines (SFV, *sum or tagged) in it; line 1: not a checksum line of a known form"},
        {"\\" + kSha256 + "  a\\tb\n", std::nullopt, "no properly formatted checksum lines (SFV, *sum or tagged) in it; line 1: the name has a backslash"},
        {"MD5 (a) = " + kSha256 + "\n", std::nullopt, "no properly formatted checksum lines (SFV, *sum or tagged) in it; line 1: not a checksum line"},  // a SHA-256 under MD5's tag
        {"# nothing but a comment\n\n", std::nullopt, "no properly formatted checksum lines"},
        {"", std::nullopt, "no properly formatted checksum lines"},
        // Forced: the lines must be of that algorithm, and with it of that form.
        {line("a"), ChecksumAlgorithm::kMd5, "no properly formatted checksum lines (SFV, *sum or tagged) in it; line 1:"},
        {line("a"), ChecksumAlgorithm::kCrc32, "no properly formatted checksum lines (SFV, *sum or tagged) in it; line 1:"},
        {"a CBF43926\n", ChecksumAlgorithm::kSha256, "no properly formatted checksum lines (SFV, *sum or tagged) in it; line 1:"},
    };
    for (const auto& c : broken) {
        const std::string path = tree.Write("SHA256SUMS", c.text);
        ChecksumFile file;
        std::string error;
        EXPECT_FALSE(file.Read(path.c_str(), c.forced, error)) << c.error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.error << "\n but: " << error;
    }
    for (const auto& [path, message] : {std::pair<std::string, std::string>{"/dev/zero", "is a device"},
                                        {tree.Root(), "is a directory"},
                                        {tree.Path("none"), "No such file or directory"}}) {
        ChecksumFile file;
        std::string error;
        EXPECT_FALSE(file.Read(path.c_str(), std::nullopt, error)) << path;
        EXPECT_EQ(error, message) << path;
    }
}

// A line of another form or algorithm than the file's is left out and named, as sha256sum -c
// warns of it, and the rest is read.
TEST(ChecksumFile, LinesOutOfFormAreLeftOutAndNamed)
{
    TempTree tree;
    const auto line = [](const std::string& name) { return kSha256 + "  " + name + "\n"; };
    const struct { std::string text; std::vector<std::size_t> leftOut; std::size_t entries; } cases[] = {
        {line("a") + kMd5 + "  sub/b\n", {2}, 1},
        {line("a") + "a CBF43926\n" + line("c"), {2}, 2},
        {"\x89PNG\n" + line("a"), {1}, 1},
        {line("a") + "MD5 (b) = " + kMd5 + "\n", {2}, 1},
    };
    for (const auto& c : cases) {
        const std::string path = tree.Write("SHA256SUMS", c.text);
        ChecksumFile file;
        std::string error;
        ASSERT_TRUE(file.Read(path.c_str(), std::nullopt, error)) << c.text << error;
        std::vector<std::size_t> leftOut;
        for (const MisformattedLine& misformatted : file.Misformatted())
            leftOut.push_back(misformatted.line);
        EXPECT_EQ(leftOut, c.leftOut) << c.text;
        EXPECT_EQ(file.Entries().size(), c.entries) << c.text;
    }
}


TEST(ChecksumFile, RecognisedFromTheContentAlone)
{
    TempTree tree;
    const std::string sha1(40, 'a'), sha256(64, 'a'), sha512(128, 'B');
    std::string longHead;
    while (longHead.size() < 70000)
        longHead += sha1 + "  file" + std::to_string(longHead.size()) + "\n";
    const struct { std::string text; std::optional<ChecksumFileKind> kind; const char* name = "file"; } cases[] = {
        {"; comment\nname CBF43926\n", ChecksumFileKind{ChecksumForm::kSfv, ChecksumAlgorithm::kCrc32}},
        {"# comment\n" + sha1 + " *name\n", ChecksumFileKind{ChecksumForm::kGnu, ChecksumAlgorithm::kSha1}},
        {"SHA512 (name) = " + sha512 + "\n", ChecksumFileKind{ChecksumForm::kTagged, ChecksumAlgorithm::kSha512}},
        {std::string(56, '0') + "  name", ChecksumFileKind{ChecksumForm::kGnu, ChecksumAlgorithm::kSha224}},
        // Digits that fit more than one algorithm: only a name that tells is taken.
        {sha256 + "  name\n", std::nullopt},
        {sha256 + "  name\n", ChecksumFileKind{ChecksumForm::kGnu, ChecksumAlgorithm::kSha256}, "SHA256SUMS"},
        {sha256 + "  name\n", ChecksumFileKind{ChecksumForm::kGnu, ChecksumAlgorithm::kSha3_256}, "list.sha3-256"},
        {sha512 + "  name\n", ChecksumFileKind{ChecksumForm::kGnu, ChecksumAlgorithm::kBlake2b}, "B2SUMS"},
        // Judged by its first 64 KiB: what comes after is not read.
        {longHead + "\x01\x02 junk\n", ChecksumFileKind{ChecksumForm::kGnu, ChecksumAlgorithm::kSha1}},
        {"Quenvik record 1\ndirectory: /media/disc\n", std::nullopt},
        {"Read me first.\n", std::nullopt},
        {"; only comments\n", std::nullopt},
        {"name CBF43926\n../escape CBF43926\n", std::nullopt},
        {std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10), std::nullopt},
        {std::string(200000, 'x'), std::nullopt},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string path = tree.Write(std::to_string(index++) + "/" + c.name, c.text);
        const std::optional<ChecksumFileKind> kind = RecogniseChecksumFile(path.c_str());
        ASSERT_EQ(kind.has_value(), c.kind.has_value()) << c.text.substr(0, 80);
        if (kind) {
            EXPECT_EQ(kind->form, c.kind->form) << c.text.substr(0, 80);
            EXPECT_EQ(kind->algorithm, c.kind->algorithm) << c.text.substr(0, 80);
        }
    }
    // Nothing but a regular file is opened.
    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0644), 0);
    for (const std::string& path : {tree.Path("fifo"), std::string("/dev/zero"), tree.Root()})
        EXPECT_FALSE(RecogniseChecksumFile(path.c_str())) << path;
}

}  // namespace
