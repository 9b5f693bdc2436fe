// The message digests against the published test vectors, fed in pieces, one message after another.
#include "platform/core/MessageDigest.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Checks every digest kind against fixed values for "abc" and for the empty message. One
// CMessageDigest per kind takes "abc" in two pieces, finishes, and finishes again without input,
// which covers both the state carried between updates and the restart after a result. Finish
// returns raw bytes, so HexOfBytes makes them comparable with the table. The names that select a
// kind are checked as well.
TEST(MessageDigest, EachKindGivesThePublishedValuesMessageAfterMessage)
{
    // For "abc", the kXxh3 value equals the last 16 digits of the kXxh128 one, 78af5f94892f3950.
    // The empty message shows no such match, so each kind needs both of its values.
    const struct { DigestKind kind; const char* abc; const char* empty; } cases[] = {
        {DigestKind::kMd5, "900150983cd24fb0d6963f7d28e17f72", "d41d8cd98f00b204e9800998ecf8427e"},
        {DigestKind::kSha1, "a9993e364706816aba3e25717850c26c9cd0d89d", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {DigestKind::kSha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {DigestKind::kSha512,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {DigestKind::kSha224, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7",
         "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
        {DigestKind::kSha384,
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
        {DigestKind::kSha3_256, "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532",
         "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
        {DigestKind::kSha3_512,
         "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0",
         "a69f73cca23a9ac5c8b567dc185a756e97c982164fe25859e0d1dcc1475c80a615b2123af1f5f94c11e3e9402c3ac558f500199d95b6d3e301758586281dcd26"},
        {DigestKind::kBlake2b,
         "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923",
         "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce"},
        // The xxHash values in their canonical (big-endian) form, as xxhsum writes them.
        {DigestKind::kXxh64, "44bc2cf5ad770999", "ef46db3751d8e999"},
        {DigestKind::kXxh128, "06b05ab6733a618578af5f94892f3950", "99aa06d3014798d86001c324468d497f"},
        {DigestKind::kXxh3, "78af5f94892f3950", "2d06800538d394c2"},
    };
    // A kind added to kAllDigestKinds without a row here stops the build. Only the counts are
    // compared.
    static_assert(std::size(cases) == std::size(kAllDigestKinds), "every kind has its values");
    for (const auto& c : cases) {
        CMessageDigest digest(c.kind);
        digest.Update("a", 1);
        digest.Update("bc", 2);
        const std::string value = digest.Finish();
        // The length is in bytes, half the hex digits: 32 for the 64 digits of kSha256.
        EXPECT_EQ(value.size(), DigestLength(c.kind)) << DigestName(c.kind);
        EXPECT_EQ(HexOfBytes(value), c.abc) << DigestName(c.kind);
        EXPECT_EQ(HexOfBytes(digest.Finish()), c.empty) << DigestName(c.kind);  // nothing of "abc" is left
        // The round trip also fails if two kinds share an option name, since the lookup can return
        // only one of them.
        EXPECT_EQ(DigestKindNamed(DigestOptionName(c.kind)), c.kind);
    }
    // An unknown name gives no kind, not the nearest one: "blake2s" is refused although kBlake2b
    // exists, and so is "SHA256" in capitals.
    EXPECT_FALSE(DigestKindNamed("SHA256"));
    EXPECT_FALSE(DigestKindNamed("blake2s"));
}

}  // namespace
