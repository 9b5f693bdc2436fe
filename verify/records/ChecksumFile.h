#pragma once
// Checksum files that other tools write and hand out, read so that the files they name can be
// checked:
//
//   SFV          "NAME CRC" with the standard CRC-32 in 8 hexadecimal digits; ';' starts a comment
//   GNU *sum     "HEX  NAME" or "HEX *NAME" (binary mark) for MD5, SHA-1, SHA-256 and SHA-512,
//                told apart by the digest's length; a leading '\' means the name is escaped
//                ("\\\\" a backslash, "\\n" a line break, "\\r" a carriage return); '#' a comment
//   BSD, tagged  "SHA256 (NAME) = HEX" (MD5, SHA1, SHA256, SHA512; "SHA-256" too), escaped the same way
//
// The form and the algorithm come from the first line that is neither empty nor a comment (or
// are forced); every other line must then be of the same algorithm. A byte-order mark at the
// start and "\r\n" line ends are taken. Names in SFV files may use '\' between folders.
//
// The file is outside input: every line out of form, a NUL byte, a line longer than
// kMaxChecksumLineLength, and a name that would leave the directory the names are relative to
// (absolute, or with a ".." part) end the reading with an error naming the line.
#include "platform/core/MessageDigest.h"
#include "platform/core/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class ChecksumAlgorithm
{
    kCrc32,  // the standard CRC-32, as SFV files hold it
    kMd5,
    kSha1,
    kSha256,
    kSha512,
};

enum class ChecksumForm
{
    kSfv,
    kGnu,     // lines of md5sum, sha256sum, ... (possibly with tagged lines among them)
    kTagged,  // BSD-style "ALGORITHM (NAME) = HEX" lines
};

struct ChecksumFileKind
{
    ChecksumForm form;
    ChecksumAlgorithm algorithm;
};

struct ChecksumEntry
{
    std::string name;      // relative to the directory, "." and empty parts dropped, '/' between folders
    std::string expected;  // the value as raw bytes (the CRC-32 most significant byte first)
    std::size_t line;
};

constexpr std::size_t kMaxChecksumLineLength = 1 << 20;

// "sfv", "md5", "sha1", "sha256", "sha512": what --format names; nullopt for anything else.
std::optional<ChecksumAlgorithm> ChecksumAlgorithmNamed(std::string_view name);
// "CRC-32", "MD5", "SHA-1", "SHA-256", "SHA-512".
const char* ChecksumAlgorithmTitle(ChecksumAlgorithm algorithm);
// The message digest of an algorithm other than the CRC-32.
DigestKind DigestOf(ChecksumAlgorithm algorithm);

class ChecksumFile
{
public:
    // Reads and checks `fileName`; `forced` fixes the algorithm (and for kCrc32 the SFV form).
    // On failure `error` says what is wrong and, for a line, which.
    bool Read(LPCTSTR fileName, std::optional<ChecksumAlgorithm> forced, std::string& error);

    ChecksumFileKind Kind() const { return m_kind; }
    const std::vector<ChecksumEntry>& Entries() const { return m_entries; }

private:
    friend std::optional<ChecksumFileKind> RecogniseChecksumFile(LPCTSTR fileName);
    bool TakeLine(std::string_view line, std::size_t number, std::optional<ChecksumAlgorithm> forced, std::string& error);

    bool m_bKnown = false;
    ChecksumFileKind m_kind{ChecksumForm::kSfv, ChecksumAlgorithm::kCrc32};
    std::vector<ChecksumEntry> m_entries;
    // Lines starting with '#' before the kind is known, with their numbers.
    std::vector<std::pair<std::string, std::size_t>> m_undecided;
};

// Whether `fileName` is a checksum file this reader takes, and which kind, judged from its
// content (not its name): the first 64 KiB must hold a line of a known form, and every whole
// line among them must read. For a window that offers such files beside its own records.
std::optional<ChecksumFileKind> RecogniseChecksumFile(LPCTSTR fileName);
