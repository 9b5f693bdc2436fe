#pragma once
// Checksum files for others, in the form of the tool that writes them for the digest, so that
// that tool's -c checks them (md5sum, sha1sum, sha224sum, sha256sum, sha384sum, sha512sum,
// b2sum, xxhsum; SHA-3 as the *sum tools would, and as cksum -a sha3 tags it):
//
//   coreutils  "HEX  NAME"; with a backslash, line feed or carriage return in NAME, the line
//              starts with '\' and those are written "\\", "\n", "\r"; tagged "SHA256 (NAME) = HEX"
//              (BLAKE2b, SHA3-256, ...), escaped the same way
//   xxhsum     "HEX  NAME" for XXH64 and XXH128, "XXH3 (NAME) = HEX" for XXH3 and tagged lines;
//              names raw, as xxhsum reads no escapes: a name with a line feed, or ending in a
//              carriage return (which readers take for a CRLF line end), cannot be written
//
// Names are relative to the run's directory, raw bytes otherwise.
#include "platform/core/MessageDigest.h"

#include <string>
#include <string_view>

// Appends one file's line; FALSE when the form cannot name the file (xxhsum's, above), which is
// then left out.
bool AppendSumsLine(std::string& sums, DigestKind kind, bool bTagged, std::string_view relativePath, std::string_view hash);
