#pragma once
// Checksums of test contents, computed apart from the run's own reading.
#include "platform/core/MessageDigest.h"

#include <cstdint>
#include <string>

// The standard CRC-32 (as SFV files and zip hold it), bit by bit.
std::uint32_t StandardCrc32(const std::string& bytes);
// The same as 8 upper-case hexadecimal digits.
std::string StandardCrc32Hex(const std::string& bytes);
// The digest of `bytes` in lower-case hexadecimal.
std::string DigestHex(DigestKind kind, const std::string& bytes);
