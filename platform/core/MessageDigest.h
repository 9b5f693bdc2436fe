#pragma once
// Cryptographic message digests (MD5, SHA-1, SHA-256, SHA-512) through the system's libcrypto,
// which uses the processor's hash instructions where it has them. One object digests one
// message after another: Finish gives the value and starts the next message.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

enum class DigestKind
{
    kMd5,
    kSha1,
    kSha256,
    kSha512,
};

// The digest's length in bytes (16, 20, 32, 64).
std::size_t DigestLength(DigestKind kind);
// Its name as checksum files and records write it: "MD5", "SHA1", "SHA256", "SHA512".
const char* DigestName(DigestKind kind);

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
    // The digest of the bytes since the last Finish (or the start), as DigestLength bytes.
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
