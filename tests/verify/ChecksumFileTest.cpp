// Telling checksum files from other files by their content, as a window offering them does.
#include "tests/support/TempTree.h"
#include "verify/records/ChecksumFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each case is written to a real file and put through RecogniseChecksumFile. The answer must match
// in form and algorithm, or be empty where the text is no checksum list or its algorithm stays
// open.
TEST(ChecksumFile, RecognisedFromTheContentAlone)
{
    TempTree tree;
    // The lengths are those of the digests in hex: 40, 64 and 128 digits. The capital B also has
    // upper-case digits accepted.
    const std::string sha1(40, 'a'), sha256(64, 'a'), sha512(128, 'B');
    std::string longHead;
    // Lines run until the text passes 70000 bytes, more than 64 KiB (65536), so junk appended to
    // it lies wholly beyond the part that is judged.
    while (longHead.size() < 70000)
        longHead += sha1 + "  file" + std::to_string(longHead.size()) + "\n";
    // An empty kind means not recognised. The default name "file" hints at no algorithm, so those
    // cases rest on the text alone.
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
        // A directory per case, such as 5/SHA256SUMS, keeps the name exact while equal names don't
        // overwrite each other.
        const std::string path = tree.Write(std::to_string(index++) + "/" + c.name, c.text);
        const std::optional<ChecksumFileKind> kind = RecogniseChecksumFile(path.c_str());
        // Fatal on a mismatch, because c.kind is dereferenced below whenever kind holds a value.
        ASSERT_EQ(kind.has_value(), c.kind.has_value()) << c.text.substr(0, 80);
        if (kind) {
            EXPECT_EQ(kind->form, c.kind->form) << c.text.substr(0, 80);
            EXPECT_EQ(kind->algorithm, c.kind->algorithm) << c.text.substr(0, 80);
        }
    }
    // Nothing but a regular file is opened.
    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0644), 0);
    // Opening a FIFO that has no writer for reading would normally block, and /dev/zero never
    // ends, so a wrong open could hang here rather than fail.
    for (const std::string& path : {tree.Path("fifo"), std::string("/dev/zero"), tree.Root()})
        EXPECT_FALSE(RecogniseChecksumFile(path.c_str())) << path;
}

}  // namespace
