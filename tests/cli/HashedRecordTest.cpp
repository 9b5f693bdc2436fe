// Records that hold each file's SHA-256 (version 2): what a CRC-32 alone cannot catch.
#include "tests/cli/Checksums.h"
#include "tests/support/ToolRun.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdio>


namespace {

// `original` with its first byte changed and the four bytes at `at` chosen so that the CRC-32
// stays the same, as anyone who may write a file can do. The CRC is affine in the message bits,
// and any 32 consecutive bits reach every value: the four bytes solve a 32x32 system over GF(2).
std::string SameCrcOtherBytes(const std::string& original, std::size_t at)
{
    std::string forged = original;
    forged[0] = static_cast<char>(forged[0] ^ 0x5A);
    const auto crcWith = [&](std::uint32_t x) {
        std::string message = forged;
        for (int i = 0; i < 4; ++i)
            message[at + i] = static_cast<char>(message[at + i] ^ (x >> (8 * i)));
        return StandardCrc32(message);
    };
    // Rows: the columns' bit r for each unknown bit c, and the wanted change in bit r.
    std::uint32_t columns[32];
    for (int c = 0; c < 32; ++c)
        columns[c] = crcWith(1u << c) ^ crcWith(0);
    const std::uint32_t wanted = crcWith(0) ^ StandardCrc32(original);
    std::uint64_t rows[32];  // bits 0-31 the unknowns, bit 32 the right-hand side
    for (int r = 0; r < 32; ++r) {
        rows[r] = static_cast<std::uint64_t>((wanted >> r) & 1u) << 32;
        for (int c = 0; c < 32; ++c)
            rows[r] |= static_cast<std::uint64_t>((columns[c] >> r) & 1u) << c;
    }
    for (int c = 0; c < 32; ++c) {
        int pivot = c;
        while (pivot < 32 && !((rows[pivot] >> c) & 1u))
            ++pivot;
        if (pivot == 32)
            ADD_FAILURE() << "no solution at offset " << at;
        if (pivot == 32)
            return original;
        std::swap(rows[c], rows[pivot]);
        for (int r = 0; r < 32; ++r)
            if (r != c && ((rows[r] >> c) & 1u))
                rows[r] ^= rows[c];
    }
    std::uint32_t x = 0;
    for (int c = 0; c < 32; ++c)
        x |= static_cast<std::uint32_t>((rows[c] >> 32) & 1u) << c;
    for (int i = 0; i < 4; ++i)
        forged[at + i] = static_cast<char>(forged[at + i] ^ (x >> (8 * i)));
    return forged;
}

TEST(HashedRecord, RoundTripHoldsEachFilesSha256AndWritingWithoutItStaysVersion1)
{
    TempTree tree;
    tree.Write("d/abc", "abc");
    tree.Write("d/sub/two\nlines", "");
    const std::string d = tree.Path("d"), v1 = tree.Path("v1.rec"), v2 = tree.Path("v2.rec");
    const ToolRun saved = Verify("--save " + Quote(v1) + " " + Quote(d));
    ASSERT_EQ(saved.status, 0) << saved.err;
    const ToolRun hashed = Verify("--save " + Quote(v2) + " --hash sha256 " + Quote(d));
    ASSERT_EQ(hashed.status, 0) << hashed.err;
    EXPECT_EQ(hashed.out, saved.out);  // the result lines stay those of the CRC

    const std::string first = tree.Read("v1.rec"), second = tree.Read("v2.rec");
    const std::string date = first.substr(first.find("date: "), 27);
    EXPECT_EQ(first, "Quenvik record 1\ndirectory: " + d + "\n" + date + "files: 2\ncumulative: CADBBE3D\n"
                     "CADBBE3D abc\nFFFFFFFF \\sub/two\\nlines\n");
    EXPECT_EQ(second, "Quenvik record 2\ndirectory: " + d + "\n" + second.substr(second.find("date: "), 27) +
                          "files: 2\ncumulative: CADBBE3D\nhash: sha256\n"
                          "CADBBE3D ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad abc\n"
                          "FFFFFFFF e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 \\sub/two\\nlines\n");
    for (const std::string& record : {v1, v2}) {
        const ToolRun same = Verify("--compare " + Quote(record));
        EXPECT_EQ(same.status, 0) << same.err;
        EXPECT_NE(same.out.find("The tree equals the record.\n"), std::string::npos) << same.out;
    }
    // --hash belongs to --save or --sums, and takes only the algorithms it names.
    const std::pair<std::string, std::string> refusals[] = {
        {"--hash sha256 " + Quote(d), "--hash is for the record and the checksum file: it needs --save or --sums"},
        {"--hash blake2s --save x " + Quote(d), "--hash takes md5, sha1, sha224, sha256, sha384, sha512, sha3-256, sha3-512, "
                                                "blake2b, xxh64, xxh128 or xxh3"},
        {"--save x " + Quote(d) + " --hash", "--hash needs an algorithm"},
        {"--compare " + Quote(v2) + " --hash sha256", "--compare takes only a record and a directory"},
    };
    for (const auto& [arguments, message] : refusals) {
        const ToolRun refused = Verify(arguments);
        EXPECT_EQ(refused.status, 2) << arguments;
        EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')), "quenvik-verify: " + message) << arguments;
    }
}

// A long file is read in blocks while the CRC runs on another thread: its hash is still that of
// every byte, in the record and in a check.
TEST(HashedRecord, ALongFilesHashIsThatOfAllItsBytes)
{
    std::string contents(5 * 1024 * 1024 + 12345, '\0');
    for (std::size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>((i * 2654435761u) >> 13);
    TempTree tree;
    tree.Write("d/long", contents);
    const std::string d = tree.Path("d");
    ASSERT_EQ(Verify("--save " + Quote(tree.Path("v2.rec")) + " --hash sha256 " + Quote(d)).status, 0);
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(~StandardCrc32(contents)));
    const std::string record = tree.Read("v2.rec");
    const std::string line = std::string("\n").append(crc).append(" ").append(DigestHex(DigestKind::kSha256, contents));
    EXPECT_NE(record.find(line + " long\n"), std::string::npos) << record;
    tree.Write("SHA512SUMS", DigestHex(DigestKind::kSha512, contents) + "  long\n");
    const ToolRun check = Verify("--check " + Quote(tree.Path("SHA512SUMS")) + " " + Quote(d));
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

// The point of the hash: a deliberate change that keeps the CRC-32 (and so the cumulative value
// and the file's length) passes a version-1 record and not a version-2 one, of any hash.
TEST(HashedRecord, AChangeThatKeepsTheCrcIsCaughtOnlyByTheHash)
{
    std::string original = "Pay to the order of Alice: 100.00 EUR. ";
    for (int i = 0; original.size() < 4096; ++i)
        original += "Line " + std::to_string(i) + " of the contract.\n";
    const std::string forged = SameCrcOtherBytes(original, 1000);
    ASSERT_NE(forged, original);
    ASSERT_EQ(forged.size(), original.size());
    ASSERT_EQ(StandardCrc32(forged), StandardCrc32(original));

    TempTree tree;
    tree.Write("d/contract.txt", original);
    tree.Write("d/other", "unchanged");
    const std::string d = tree.Path("d"), v1 = tree.Path("v1.rec"), v2 = tree.Path("v2.rec");
    ASSERT_EQ(Verify("--save " + Quote(v1) + " " + Quote(d)).status, 0);
    ASSERT_EQ(Verify("--save " + Quote(v2) + " --hash sha256 " + Quote(d)).status, 0);
    for (const DigestKind kind : kAllDigestKinds) {
        const ToolRun saved = Verify("--save " + Quote(v2 + DigestOptionName(kind)) + " -a " + DigestOptionName(kind) + " " + Quote(d));
        ASSERT_EQ(saved.status, 0) << saved.err;
        // Its own name on the hash line, and the file's hash as its tool writes it.
        const std::string record = tree.Read(std::string("v2.rec") + DigestOptionName(kind));
        EXPECT_NE(record.find(std::string("\nhash: ") + DigestOptionName(kind) + "\n"), std::string::npos) << record;
        EXPECT_NE(record.find(" " + DigestHex(kind, "unchanged") + " other\n"), std::string::npos) << record;
    }
    tree.Write("d/contract.txt", forged);
    for (const DigestKind kind : kAllDigestKinds) {
        const ToolRun caught = Verify("--compare " + Quote(v2 + DigestOptionName(kind)));
        EXPECT_EQ(caught.status, 1) << DigestOptionName(kind) << ": " << caught.err;
        EXPECT_EQ(caught.out.rfind("changed: contract.txt\n", 0), 0u) << DigestOptionName(kind) << ": " << caught.out;
    }

    const ToolRun missed = Verify("--compare " + Quote(v1));
    EXPECT_EQ(missed.status, 0) << missed.out;
    EXPECT_NE(missed.out.find("The tree equals the record.\n"), std::string::npos) << missed.out;
    const ToolRun caught = Verify("--compare " + Quote(v2));
    EXPECT_EQ(caught.status, 1) << caught.err;
    EXPECT_EQ(caught.out.substr(0, caught.out.find('\n', caught.out.find('\n') + 1) + 1),
              "changed: contract.txt\n2 files: 1 changed, 0 missing, 0 new, 0 unreadable\n");
    EXPECT_NE(caught.out.find("The cumulative CRC is the record's, but files differ.\nThe tree differs from the record.\n"), std::string::npos)
        << caught.out;
}

}  // namespace
