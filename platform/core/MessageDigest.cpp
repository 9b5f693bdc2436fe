/*
 * Hashes messages in pieces through libcrypto or libxxhash, chosen by whether the kind's table row
 * has a libcrypto name. The constructor allocates that library's state and resets it, Update feeds
 * it, and Finish reads the value and resets the state for the next message. A library call that
 * fails along this path ends in std::bad_alloc. The hexadecimal helpers at the end stand apart and
 * turn digest bytes into text and back.
 */
#include "platform/core/MessageDigest.h"

#include <openssl/evp.h>
#include <xxhash.h>

#include <new>

namespace {

struct KindNames
{
    DigestKind kind;
    std::size_t length;
    const char* tag;
    const char* option;
    const char* evp;  // libcrypto's name, or nullptr for libxxhash
};

// NamesOf uses the enumerator's value as the index, so the rows must stay in the order of
// DigestKind; a new kind needs its row at the same place.
constexpr KindNames kKinds[] = {
    {DigestKind::kMd5, 16, "MD5", "md5", "MD5"},
    {DigestKind::kSha1, 20, "SHA1", "sha1", "SHA1"},
    {DigestKind::kSha224, 28, "SHA224", "sha224", "SHA224"},
    {DigestKind::kSha256, 32, "SHA256", "sha256", "SHA256"},
    {DigestKind::kSha384, 48, "SHA384", "sha384", "SHA384"},
    {DigestKind::kSha512, 64, "SHA512", "sha512", "SHA512"},
    {DigestKind::kSha3_256, 32, "SHA3-256", "sha3-256", "SHA3-256"},
    {DigestKind::kSha3_512, 64, "SHA3-512", "sha3-512", "SHA3-512"},
    {DigestKind::kBlake2b, 64, "BLAKE2b", "blake2b", "BLAKE2B-512"},
    {DigestKind::kXxh64, 8, "XXH64", "xxh64", nullptr},
    {DigestKind::kXxh128, 16, "XXH128", "xxh128", nullptr},
    {DigestKind::kXxh3, 8, "XXH3", "xxh3", nullptr},
};

const KindNames& NamesOf(DigestKind kind)
{
    return kKinds[static_cast<std::size_t>(kind)];
}

}  // namespace

// Holds the handles of one library only; the others stay null, which the free functions accept.
struct CMessageDigest::Context
{
    EVP_MD* md = nullptr;
    EVP_MD_CTX* ctx = nullptr;
    XXH64_state_t* xxh64 = nullptr;
    XXH3_state_t* xxh3 = nullptr;

    ~Context()
    {
        EVP_MD_CTX_free(ctx);
        EVP_MD_free(md);
        XXH64_freeState(xxh64);
        XXH3_freeState(xxh3);
    }

    // Starts a new message on the state already allocated. XXH128 and XXH3 share one state type
    // but need their own reset, update and digest calls.
    bool Reset(DigestKind kind)
    {
        switch (kind) {
        case DigestKind::kXxh64: return XXH64_reset(xxh64, 0) == XXH_OK;
        case DigestKind::kXxh128: return XXH3_128bits_reset(xxh3) == XXH_OK;
        case DigestKind::kXxh3: return XXH3_64bits_reset(xxh3) == XXH_OK;
        default: return EVP_DigestInit_ex2(ctx, md, nullptr) == 1;
        }
    }
};

std::size_t DigestLength(DigestKind kind)
{
    return NamesOf(kind).length;
}

const char* DigestName(DigestKind kind)
{
    return NamesOf(kind).tag;
}

const char* DigestOptionName(DigestKind kind)
{
    return NamesOf(kind).option;
}

// The match is exact and minds case: "sha256" is found, "SHA256" is not.
std::optional<DigestKind> DigestKindNamed(std::string_view name)
{
    for (const KindNames& known : kKinds)
        if (name == known.option)
            return known.kind;
    return std::nullopt;
}

// The context is a finished member before the body runs, so a throw from here still frees whatever
// was allocated.
CMessageDigest::CMessageDigest(DigestKind kind) : m_kind(kind), m_context(std::make_unique<Context>())
{
    const char* evp = NamesOf(kind).evp;
    if (evp) {
        // Fetched once: an implicit fetch at every message would cost more than a small file's hash.
        m_context->md = EVP_MD_fetch(nullptr, evp, nullptr);
        m_context->ctx = EVP_MD_CTX_new();
        if (!m_context->md || !m_context->ctx)
            throw std::bad_alloc();
    } else if (kind == DigestKind::kXxh64) {
        if (!(m_context->xxh64 = XXH64_createState()))
            throw std::bad_alloc();
    } else if (!(m_context->xxh3 = XXH3_createState())) {
        throw std::bad_alloc();
    }
    if (!m_context->Reset(kind))
        throw std::bad_alloc();
}

// Defined here because the unique_ptr can delete a Context only where that type is complete.
CMessageDigest::~CMessageDigest() = default;

void CMessageDigest::Update(const void* data, std::size_t length)
{
    // Returning early means that `data` may be null when there is nothing to add.
    if (length == 0)
        return;
    bool bDone = false;
    switch (m_kind) {
    case DigestKind::kXxh64: bDone = XXH64_update(m_context->xxh64, data, length) == XXH_OK; break;
    case DigestKind::kXxh128: bDone = XXH3_128bits_update(m_context->xxh3, data, length) == XXH_OK; break;
    case DigestKind::kXxh3: bDone = XXH3_64bits_update(m_context->xxh3, data, length) == XXH_OK; break;
    default: bDone = EVP_DigestUpdate(m_context->ctx, data, length) == 1; break;
    }
    if (!bDone)
        throw std::bad_alloc();
}

std::string CMessageDigest::Finish()
{
    std::string value;
    if (m_kind == DigestKind::kXxh64 || m_kind == DigestKind::kXxh3) {
        XXH64_canonical_t canonical;
        // The canonical form has the same bytes on every processor; copying the integer itself
        // would reverse them on a little-endian one.
        XXH64_canonicalFromHash(&canonical, m_kind == DigestKind::kXxh64 ? XXH64_digest(m_context->xxh64)
                                                                          : XXH3_64bits_digest(m_context->xxh3));
        value.assign(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
    } else if (m_kind == DigestKind::kXxh128) {
        XXH128_canonical_t canonical;
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_context->xxh3));
        value.assign(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
    } else {
        // EVP_MAX_MD_SIZE has room for the longest digest; the length that libcrypto reports then
        // cuts the value to size.
        unsigned char bytes[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(m_context->ctx, bytes, &length) != 1)
            throw std::bad_alloc();
        value.assign(reinterpret_cast<const char*>(bytes), length);
    }
    // A finished libcrypto context takes no more data until it is initialised again, and an xxHash
    // state would simply carry on, mixing this message into the next value.
    if (!m_context->Reset(m_kind))
        throw std::bad_alloc();
    return value;
}

std::string HexOfBytes(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        // A plain char may be negative from 0x80 up, which would index before the digits. As
        // unsigned, 0xA7 gives 10 and 7, written "a7".
        const auto value = static_cast<unsigned char>(byte);
        text += digits[value >> 4];
        text += digits[value & 15];
    }
    return text;
}

bool BytesOfHex(std::string_view hex, std::string& bytes)
{
    // Everything is checked before `bytes` is cleared, so a refused text leaves the caller's bytes
    // as they were.
    if (hex.empty() || hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        return false;
    // Relies on the check above: digits sort before letters, and setting bit 0x20 makes letters
    // lower case, so 'C' gives 2 + 10 = 12. "3f" then becomes 3 * 16 + 15 = 63.
    const auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
    return true;
}
