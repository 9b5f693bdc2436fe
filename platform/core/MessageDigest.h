#pragma once
// Message digests through libraries made for them: the cryptographic ones (MD5, SHA-1, SHA-2,
// SHA-3, BLAKE2b) through the system's libcrypto, which uses the processor's hash instructions
// where it has them, and the xxHash family (XXH64, XXH128, XXH3) through libxxhash. One object
// digests one message after another: Finish gives the value and starts the next message.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class DigestKind
{
    kMd5,
    kSha1,
    kSha224,
    kSha256,
    kSha384,
    kSha512,
    kSha3_256,
    kSha3_512,
    kBlake2b,  // BLAKE2b-512, as b2sum writes it
    kXxh64,
    kXxh128,
    kXxh3,  // XXH3 with 64 bits, as xxhsum -H3 writes it
};

// Every kind, in the order of the enumeration.
inline constexpr DigestKind kAllDigestKinds[] = {
    DigestKind::kMd5,      DigestKind::kSha1,     DigestKind::kSha224,  DigestKind::kSha256,
    DigestKind::kSha384,   DigestKind::kSha512,   DigestKind::kSha3_256, DigestKind::kSha3_512,
    DigestKind::kBlake2b,  DigestKind::kXxh64,    DigestKind::kXxh128,  DigestKind::kXxh3,
};

// The digest's length in bytes (16, 20, 28, 32, 48, 64, 32, 64, 64, 8, 16, 8).
std::size_t DigestLength(DigestKind kind);
// Its tag as tagged checksum lines write it: "MD5", "SHA1", "SHA224", "SHA256", "SHA384",
// "SHA512", "SHA3-256", "SHA3-512", "BLAKE2b", "XXH64", "XXH128", "XXH3".
const char* DigestName(DigestKind kind);
// Its name on the command line and in records: "md5", "sha1", ..., "sha3-256", "blake2b", "xxh3".
const char* DigestOptionName(DigestKind kind);
// The kind of a DigestOptionName; nullopt for anything else.
std::optional<DigestKind> DigestKindNamed(std::string_view name);

class CMessageDigest
{
public:
    // Throws std::bad_alloc when the library cannot set the digest up.
    explicit CMessageDigest(DigestKind kind);
    ~CMessageDigest();
    CMessageDigest(const CMessageDigest&) = delete;
    CMessageDigest& operator=(const CMessageDigest&) = delete;

    DigestKind Kind() const { return m_kind; }
    void Update(const void* data, std::size_t length);
    // The digest of the bytes since the last Finish (or the start), as DigestLength bytes (the
    // xxHash values in their canonical, big-endian form, as xxhsum writes them).
    std::string Finish();

private:
    struct Context;
    DigestKind m_kind;
    std::unique_ptr<Context> m_context;
};

// Bytes as lower-case hexadecimal digits, two a byte.
std::string HexOfBytes(std::string_view bytes);
// Hexadecimal digits of either case, two a byte, as bytes; FALSE for anything else (an empty text
// or an odd number of digits included).
bool BytesOfHex(std::string_view hex, std::string& bytes);
