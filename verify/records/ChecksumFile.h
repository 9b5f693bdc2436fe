#pragma once
// Checksum files that other tools write and hand out, read so that the files they name can be
// checked:
//
//   SFV          "NAME CRC" with the standard CRC-32 in 8 hexadecimal digits; ';' starts a comment
//   GNU *sum     "HEX  NAME" or "HEX *NAME" (binary mark), or "HEX NAME" (one space: the name
//                starts right after it; a file keeps to one of the two spacings), for MD5, SHA-1,
//                SHA-2, SHA-3, BLAKE2b-512 (b2sum), XXH64 and XXH128 (xxhsum), and "XXH3_HEX  NAME";
//                a leading '\' means the name is escaped ("\\\\" a backslash, "\\n" a line
//                break, "\\r" a carriage return); '#' starts a comment
//   BSD, tagged  "SHA256 (NAME) = HEX" (MD5, SHA1, SHA224, ..., SHA3-256, BLAKE2b, XXH64, XXH128,
//                XXH3; "SHA-256" too), escaped the same way
//
// The form and the algorithm come from the first line of values (or are forced). The number of
// digits of an untagged line may fit more than one algorithm (32: MD5 and XXH128; 64: SHA-256
// and SHA3-256; 128: SHA-512, SHA3-512 and BLAKE2b): then the file's name must tell which
// (SHA256SUMS, B2SUMS, list.sha3-256, list.xxh128, ...), or the reading is refused with a
// message naming the candidates. A line of another form or algorithm than the file's, or with a
// bad escape, is improperly formatted: it is left out and listed (Misformatted), and the rest is
// checked. A byte-order mark at the start and "\r\n" line ends are taken. Names in SFV files may
// use '\' between folders.
//
// The file is outside input: a NUL byte, a line longer than kMaxChecksumLineLength, and a name
// that would leave the directory the names are relative to (absolute, or with a ".." part) end
// the reading with an error naming the line.
#include "platform/core/MessageDigest.h"
#include "platform/core/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The CRC-32 of SFV files, then one algorithm per message digest, in DigestKind's order.
enum class ChecksumAlgorithm
{
    kCrc32,  // the standard CRC-32, as SFV files hold it
    kMd5,
    kSha1,
    kSha224,
    kSha256,
    kSha384,
    kSha512,
    kSha3_256,
    kSha3_512,
    kBlake2b,
    kXxh64,
    kXxh128,
    kXxh3,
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
    bool bEndsInSlash = false;  // the name ended in '/': it names no regular file
};

// A line left out as improperly formatted: its number and why.
struct MisformattedLine
{
    std::size_t line;
    std::string reason;
};

constexpr std::size_t kMaxChecksumLineLength = 1 << 20;

// "sfv" or a digest's option name ("md5", "sha256", "blake2b", "xxh128", ...): what --format
// names; nullopt for anything else.
std::optional<ChecksumAlgorithm> ChecksumAlgorithmNamed(std::string_view name);
// "CRC-32", "MD5", "SHA-1", "SHA-224", "SHA-256", ..., "SHA3-256", "BLAKE2b", "XXH64", ...
const char* ChecksumAlgorithmTitle(ChecksumAlgorithm algorithm);
// The message digest of an algorithm other than the CRC-32, and back.
DigestKind DigestOf(ChecksumAlgorithm algorithm);
ChecksumAlgorithm AlgorithmOf(DigestKind kind);
// The algorithm that a checksum file's name tells (SHA256SUMS, B2SUMS, x.sha3-512, x.xxh128), if any.
std::optional<ChecksumAlgorithm> AlgorithmOfFileName(std::string_view fileName);

class ChecksumFile
{
public:
    // Reads and checks `fileName` ("-" or a pipe is read as a stream); `forced` fixes the
    // algorithm (and for kCrc32 the SFV form). On failure `error` says what is wrong and, for a
    // line, which.
    bool Read(LPCTSTR fileName, std::optional<ChecksumAlgorithm> forced, std::string& error);

    ChecksumFileKind Kind() const { return m_kind; }
    const std::vector<ChecksumEntry>& Entries() const { return m_entries; }
    // The improperly formatted lines, in the file's order.
    const std::vector<MisformattedLine>& Misformatted() const { return m_misformatted; }

private:
    friend std::optional<ChecksumFileKind> RecogniseChecksumFile(LPCTSTR fileName);
    bool TakeLine(std::string_view line, std::size_t number, std::optional<ChecksumAlgorithm> forced, std::string& error);

    std::optional<ChecksumAlgorithm> m_named;  // what the file's name tells
    int m_nSpacing = 0;                        // of the GNU lines: 1 or 2 spaces, 0 before the first
    std::vector<MisformattedLine> m_misformatted;
    bool m_bKnown = false;
    ChecksumFileKind m_kind{ChecksumForm::kSfv, ChecksumAlgorithm::kCrc32};
    std::vector<ChecksumEntry> m_entries;
    // Lines starting with '#' before the kind is known, with their numbers.
    std::vector<std::pair<std::string, std::size_t>> m_undecided;
};

// Whether `fileName` is a checksum file this reader takes, and which kind, judged from its
// content: the first 64 KiB must hold a line of a known form, and every whole line among them
// must read (the name only tells an algorithm that the digits leave open, as for Read). For a window that offers such files beside its own records.
std::optional<ChecksumFileKind> RecogniseChecksumFile(LPCTSTR fileName);
