// The message digests against the published test vectors, fed in pieces, one message after another.
#include "platform/core/MessageDigest.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageDigest, EachKindGivesThePublishedValuesMessageAfterMessage)
{
    const struct { DigestKind kind; const char* abc; const char* empty; } cases[] = {
        {DigestKind::kMd5, "900150983cd24fb0d6963f7d28e17f72", "d41d8cd98f00b204e9800998ecf8427e"},
        {DigestKind::kSha1, "a9993e364706816aba3e25717850c26c9cd0d89d", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {DigestKind::kSha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {DigestKind::kSha512,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
    };
    for (const auto& c : cases) {
        CMessageDigest digest(c.kind);
        digest.Update("a", 1);
        digest.Update("bc", 2);
        const std::string value = digest.Finish();
        EXPECT_EQ(value.size(), DigestLength(c.kind)) << DigestName(c.kind);
        EXPECT_EQ(HexOfBytes(value), c.abc) << DigestName(c.kind);
        EXPECT_EQ(HexOfBytes(digest.Finish()), c.empty) << DigestName(c.kind);  // nothing of "abc" is left
    }
}

}  // namespace
