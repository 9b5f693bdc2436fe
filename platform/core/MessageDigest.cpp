#include "platform/core/MessageDigest.h"

#include <openssl/evp.h>

#include <new>

struct CMessageDigest::Context
{
    EVP_MD* md = nullptr;
    EVP_MD_CTX* ctx = nullptr;

    ~Context()
    {
        EVP_MD_CTX_free(ctx);
        EVP_MD_free(md);
    }
};

std::size_t DigestLength(DigestKind kind)
{
    switch (kind) {
    case DigestKind::kMd5: return 16;
    case DigestKind::kSha1: return 20;
    case DigestKind::kSha256: return 32;
    case DigestKind::kSha512: return 64;
    }
    return 0;
}

const char* DigestName(DigestKind kind)
{
    switch (kind) {
    case DigestKind::kMd5: return "MD5";
    case DigestKind::kSha1: return "SHA1";
    case DigestKind::kSha256: return "SHA256";
    case DigestKind::kSha512: return "SHA512";
    }
    return "";
}

CMessageDigest::CMessageDigest(DigestKind kind) : m_kind(kind), m_context(std::make_unique<Context>())
{
    // Fetched once: an implicit fetch at every message would cost more than a small file's hash.
    m_context->md = EVP_MD_fetch(nullptr, DigestName(kind), nullptr);
    m_context->ctx = EVP_MD_CTX_new();
    if (!m_context->md || !m_context->ctx || EVP_DigestInit_ex2(m_context->ctx, m_context->md, nullptr) != 1)
        throw std::bad_alloc();
}

CMessageDigest::~CMessageDigest() = default;

void CMessageDigest::Update(const void* data, std::size_t length)
{
    if (length > 0 && EVP_DigestUpdate(m_context->ctx, data, length) != 1)
        throw std::bad_alloc();
}

std::string CMessageDigest::Finish()
{
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context->ctx, value, &length) != 1 ||
        EVP_DigestInit_ex2(m_context->ctx, m_context->md, nullptr) != 1)
        throw std::bad_alloc();
    return std::string(reinterpret_cast<const char*>(value), length);
}

std::string HexOfBytes(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text += digits[value >> 4];
        text += digits[value & 15];
    }
    return text;
}

bool BytesOfHex(std::string_view hex, std::string& bytes)
{
    if (hex.empty() || hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        return false;
    const auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
    return true;
}
