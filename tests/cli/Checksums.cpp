/*
 * Works out the CRC-32 and the digests that tests expect, one byte at a time or through
 * CMessageDigest, and gives them as hex text.
 */
#include "tests/cli/Checksums.h"

#include <cstdio>

std::uint32_t StandardCrc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The inversion pairs with the all-ones start: an empty string gives 00000000.
    return ~crc;
}

std::string StandardCrc32Hex(const std::string& bytes)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(StandardCrc32(bytes)));
    return text;
}

std::string DigestHex(DigestKind kind, const std::string& bytes)
{
    CMessageDigest digest(kind);
    digest.Update(bytes.data(), bytes.size());
    return HexOfBytes(digest.Finish());
}
