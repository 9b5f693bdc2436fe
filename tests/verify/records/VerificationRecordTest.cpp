// The verification record read in-process: what a record holds, and every line out of form
// refused with its number. What the tool does with a record is in tests/cli/RecordTest.cpp.
#include "platform/core/LineEscape.h"
#include "platform/core/MessageDigest.h"
#include "tests/support/TempTree.h"
#include "verify/records/Record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const std::string kHead = "Quenvik record 1\ndirectory: /media/disc\ndate: 2026-01-02T03:04:05Z\n";
const std::string kTwoFiles = kHead + "files: 2\ncumulative: 424F3F1B\n340BC6D9 a\nCADBBE3D sub/b\n";
const std::string kOneFile = kHead + "files: 1\ncumulative: 340BC6D9\n";
const std::string kHashed = "Quenvik record 2" + kOneFile.substr(16);
// SHA-256 of "123456789".
const std::string kHashOfA = "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225";

// What a record read holds, line by line as a test compares it.
std::vector<std::string> Contents(const VerificationRecord& record)
{
    // Eight digits and the terminating NUL fit with room to spare. The buffer is used again for
    // each file, which works because every value is copied into a string before the next one is
    // printed.
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08lX", static_cast<unsigned long>(record.Cumulative()));
    std::vector<std::string> lines = {"directory " + record.Directory(), "date " + record.Date(), std::string("cumulative ") + crc};
    for (std::size_t i = 0; i < record.GetCount(); ++i) {
        std::snprintf(crc, sizeof crc, "%08lX", static_cast<unsigned long>(record.Crc(i)));
        // HashKind() decides the shape of the line: without a hash it is "340BC6D9 a", with one
        // the digits stand between the CRC and the path.
        lines.push_back(std::string(crc) + (record.HashKind() ? " " + HexOfBytes(record.Hash(i)) : std::string()) + " " +
                        std::string(record.Path(i)));
    }
    return lines;
}

TEST(VerificationRecord, ReadsWhatEachVersionHolds)
{
    TempTree tree;
    const struct { const char* what; std::string text; std::vector<std::string> contents; } cases[] = {
        {"version 1", kTwoFiles,
         {"directory /media/disc", "date 2026-01-02T03:04:05Z", "cumulative 424F3F1B", "340BC6D9 a", "CADBBE3D sub/b"}},
        {"version 2, each file's SHA-256", kHashed + "hash: sha256\n340BC6D9 " + kHashOfA + " a\n",
         {"directory /media/disc", "date 2026-01-02T03:04:05Z", "cumulative 340BC6D9", "340BC6D9 " + kHashOfA + " a"}},
        {"no files, below /", "Quenvik record 1\ndirectory: /\ndate: 2026-01-02T03:04:05Z\nfiles: 0\ncumulative: FFFFFFFF\n",
         {"directory /", "date 2026-01-02T03:04:05Z", "cumulative FFFFFFFF"}},
        {"a leap day", std::string(kTwoFiles).replace(kTwoFiles.find("2026-01-02"), 10, "2024-02-29"),
         {"directory /media/disc", "date 2024-02-29T03:04:05Z", "cumulative 424F3F1B", "340BC6D9 a", "CADBBE3D sub/b"}},
        {"names written escaped, as result lines are",
         "Quenvik record 1\ndirectory: " + EscapeResultLine("/media/a\nb") + "\ndate: 2026-01-02T03:04:05Z\nfiles: 2\n"
         "cumulative: 424F3F1B\n340BC6D9 " + EscapeResultLine("new\nline") + "\nCADBBE3D " + EscapeResultLine("\xC3\xA4 \\ \x7F") + "\n",
         {"directory /media/a\nb", "date 2026-01-02T03:04:05Z", "cumulative 424F3F1B", "340BC6D9 new\nline",
          "CADBBE3D \xC3\xA4 \\ \x7F"}},
    };
    for (const auto& c : cases) {
        const std::string path = tree.Write("record", c.text);
        VerificationRecord record;
        std::string error;
        // A record that cannot be read ends the whole test here, since comparing its contents
        // would tell nothing more.
        ASSERT_TRUE(record.Read(path.c_str(), error)) << c.what << ": " << error;
        EXPECT_EQ(Contents(record), c.contents) << c.what;
    }
}

TEST(VerificationRecord, FindsAFileByItsExactPath)
{
    TempTree tree;
    // The names are listed out of sorted order on purpose of the check below: Find must give the
    // position in the file. In byte order "b" would come last, at 3, but it is expected at 0.
    std::string text = kHead + "files: 4\ncumulative: 00000000\n";
    for (const char* name : {"b", "A", "a/b", "a"})
        text += std::string("00000001 ") + name + "\n";
    VerificationRecord record;
    std::string error;
    ASSERT_TRUE(record.Read(tree.Write("record", text).c_str(), error)) << error;
    EXPECT_EQ(record.Find("b"), 0u);
    EXPECT_EQ(record.Find("A"), 1u);
    EXPECT_EQ(record.Find("a/b"), 2u);
    EXPECT_EQ(record.Find("a"), 3u);
    // Near misses: another case, a trailing or leading slash, the empty path and a name that is
    // not listed. A lookup that folded case or tidied the path would find some of them.
    for (const char* other : {"B", "a/", "", "c", "/a"})
        EXPECT_EQ(record.Find(other), VerificationRecord::npos) << other;
}

TEST(VerificationRecord, ALineOutOfFormIsRefusedWithItsNumber)
{
    TempTree tree;
    // Changes only the letters a to f and leaves the digits, so the hash keeps its value and its
    // 64 digits, and its case alone is what gets it refused.
    const auto upper = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
        return text;
    };
    const auto withDate = [&](const std::string& date) {
        return "Quenvik record 1\ndirectory: /media/disc\ndate: " + date + "\nfiles: 0\ncumulative: FFFFFFFF\n";
    };
    // Each error is the start of the expected message. The first two cases cut kTwoFiles: its last
    // line, "CADBBE3D sub/b" and the line end, is 15 bytes, so taking 15 leaves one file of two,
    // while taking 3 leaves "CADBBE3D sub" without a line end. That still looks like a file line,
    // and only the missing end shows that it was cut off.
    const struct { std::string text; const char* error; } cases[] = {
        {kTwoFiles.substr(0, kTwoFiles.size() - 15), "line 7: the record ends after 1 of its 2 files"},
        {kTwoFiles.substr(0, kTwoFiles.size() - 3), "line 7: cut off"},
        {"", "line 1: the record ends inside its head"},
        {"Quenvik record 3\n", "line 1: a record format this version does not know"},
        {"PK\x03\x04\n", "line 1: not a Quenvik record"},
        {"Quenvik record 1\ndirectory: media/disc\n", "line 2: expected \"directory: \" and an absolute path"},
        {kHead + "files: 2\ncumulative: 424f3f1b\n", "line 5: expected \"cumulative: \""},
        {withDate("2026-02-30T03:04:05Z"), "line 3: expected \"date: \""},
        {withDate("2025-02-29T03:04:05Z"), "line 3: expected \"date: \""},  // not a leap year
        {withDate("2026-01-02T24:04:05Z"), "line 3: expected \"date: \""},
        {withDate("yesterday"), "line 3: expected \"date: \""},
        {withDate("2026-01-02T03:04:05Z\x1B[2J"), "line 3: expected \"date: \""},
        {withDate("2026-1-02T03:04:05Z"), "line 3: expected \"date: \""},
        {kHead + "files: two\n", "line 4:"},
        {kHead + "files: 02\n", "line 4:"},
        {kTwoFiles + "CADBBE3D c\n", "line 8: more file lines than the 2"},
        {kOneFile + "340BC6D9 ../d/a\n", "line 6: the path is not a plain relative path"},
        {kOneFile + "340BC6D9 /etc/passwd\n", "line 6: the path is not"},
        {kOneFile + "340BC6D9 \\..\\x2Fd/a\n", "line 6: the path is not"},  // an escape that writes '/'
        {kOneFile + "340BC6D9 a/./b\n", "line 6: the path is not"},
        {kOneFile + "340BC6D9 a\x01\n", "line 6: the path is not"},  // a raw control character
        {kOneFile + "340BC6D9 \xFF\n", "line 6: not valid UTF-8"},
        {kOneFile + "340BC6D9" + std::string(2 << 20, 'a') + "\n", "line 6: longer than"},
        {kOneFile + "340BC6D9a\n", "line 6: expected 8 upper-case hexadecimal digits, a space and a path"},
        {kHead + "files: 2\ncumulative: 424F3F1B\n340BC6D9 a\nCADBBE3D a\n", "line 7: the path is listed twice"},
        // Version 2: the hash line, and the hash in each file line.
        {kHashed + "hash: blake2s\n", "line 6: expected \"hash: \" and md5, sha1, sha224, sha256, sha384, sha512, sha3-256, "
                                       "sha3-512, blake2b, xxh64, xxh128 or xxh3"},
        {kHashed + "hash: sha256\n340BC6D9 a\n", "line 7: expected the CRC, a space, 64 lower-case"},
        {kHashed + "hash: sha256\n340BC6D9 " + kHashOfA.substr(2) + " a\n", "line 7: expected the CRC, a space, 64"},
        {kHashed + "hash: sha256\n340BC6D9 " + upper(kHashOfA) + " a\n", "line 7: expected the CRC, a space, 64"},
        {kHashed + "hash: sha256\n340BC6D9 " + kHashOfA + " ../a\n", "line 7: the path is not"},
        {kHashed + "hash: sha256\n", "line 7: the record ends after 0 of its 1 files"},
    };
    for (const auto& c : cases) {
        const std::string path = tree.Write("record", c.text);
        VerificationRecord record;
        std::string error;
        // Unlike the reading test, a case that fails here does not stop the loop, so one run shows
        // every case that went wrong.
        EXPECT_FALSE(record.Read(path.c_str(), error)) << c.error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.error << "\n but: " << error;
    }
    // Nothing but a regular file is opened.
    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0644), 0);
    // The list's type is deduced from its first element, which is why that one spells out the pair
    // and the braced ones after it need not. The FIFO has no writer, so a plain blocking open for
    // reading would hang the test.
    for (const auto& [path, message] : {std::pair<std::string, std::string>{tree.Path("fifo"), "is a FIFO"},
                                        {"/dev/zero", "is a device"}, {tree.Root(), "is a directory"},
                                        {tree.Path("none"), "No such file or directory"}}) {
        VerificationRecord record;
        std::string error;
        EXPECT_FALSE(record.Read(path.c_str(), error)) << path;
        // Compared whole, not as a prefix: these messages carry no line number, as no line was
        // reached.
        EXPECT_EQ(error, message) << path;
    }
}

}  // namespace
