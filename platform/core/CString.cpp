/*
 * Keeps each string in one malloc block, a Data header followed by the characters and a
 * terminating 0, and lets copies share that block through a plain reference count. Methods that
 * write characters first call Reserve, which gives the string a block of its own, or build a new
 * block through Assign. ReleaseBuffer relies on the GetBuffer before it for that.
 * Default-constructed and emptied strings point at one static block that is neither counted nor
 * freed.
 */
#include "platform/core/CString.h"

#include "platform/core/StringLookup.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

struct CString::Data
{
    int refs;
    std::size_t length;
    std::size_t capacity;
    char* chars() { return reinterpret_cast<char*>(this + 1); }
};

namespace {
// Shared by every empty string, never freed, never written.
struct EmptyData
{
    int refs = 1 << 30;
    std::size_t length = 0;
    std::size_t capacity = 0;
    // Lies where chars() looks, so GetString on the static block yields "".
    char terminator = 0;
} g_empty;

CString::Data* NewData(std::size_t capacity)
{
    // The extra byte is for the terminator, which capacity leaves out: capacity 5 takes the header
    // plus 6 bytes.
    void* p = std::malloc(sizeof(CString::Data) + capacity + 1);
    if (!p)
        throw std::bad_alloc();
    auto* d = static_cast<CString::Data*>(p);
    d->refs = 1;
    d->length = 0;
    d->capacity = capacity;
    d->chars()[0] = 0;
    return d;
}
}  // namespace

// The static block is read through a Data pointer, so its terminator must sit exactly where the
// header ends.
static_assert(offsetof(EmptyData, terminator) == sizeof(CString::Data));

#define EMPTY_DATA reinterpret_cast<CString::Data*>(&g_empty)

static void Release(CString::Data* d)
{
    // The static block did not come from malloc and its count is not kept, so it must not reach
    // free.
    if (d != EMPTY_DATA && --d->refs == 0)
        std::free(d);
}

CString::CString() : m_pData(EMPTY_DATA) {}
CString::CString(const char* text) : m_pData(EMPTY_DATA) { if (text) Assign(text, std::strlen(text)); }
CString::CString(const char* text, int length) : m_pData(EMPTY_DATA)
{
    if (text && length > 0)
        Assign(text, static_cast<std::size_t>(length));
}
// An empty view may carry a null pointer; Assign does not touch the text when the length is 0.
CString::CString(std::string_view text) : m_pData(EMPTY_DATA) { Assign(text.data(), text.size()); }
CString::CString(char ch, int repeat) : m_pData(EMPTY_DATA)
{
    if (repeat > 0) {
        // Starting from the static block, Reserve allocates a new one, so memset cannot write into
        // the shared empty text.
        Reserve(static_cast<std::size_t>(repeat));
        std::memset(m_pData->chars(), ch, static_cast<std::size_t>(repeat));
        m_pData->length = static_cast<std::size_t>(repeat);
        m_pData->chars()[repeat] = 0;
    }
}
CString::CString(const CString& other) : m_pData(other.m_pData)
{
    if (m_pData != EMPTY_DATA)
        ++m_pData->refs;
}
CString::CString(CString&& other) noexcept : m_pData(other.m_pData) { other.m_pData = EMPTY_DATA; }
CString::~CString() { Release(m_pData); }

CString& CString::operator=(const CString& other)
{
    // Strings that already share a block have nothing to do. This also covers self-assignment,
    // where Release could free the very block about to be taken.
    if (m_pData != other.m_pData) {
        Release(m_pData);
        m_pData = other.m_pData;
        if (m_pData != EMPTY_DATA)
            ++m_pData->refs;
    }
    return *this;
}
CString& CString::operator=(CString&& other) noexcept
{
    if (this != &other) {
        Release(m_pData);
        m_pData = other.m_pData;
        other.m_pData = EMPTY_DATA;
    }
    return *this;
}
CString& CString::operator=(const char* text)
{
    CString copy(text);  // text may point into this string
    return *this = std::move(copy);
}

// The new block is filled before the old one is released, so `text` may point into this string,
// and a failed allocation leaves the string as it was.
void CString::Assign(const char* text, std::size_t length)
{
    Data* d = length ? NewData(length) : EMPTY_DATA;
    if (length) {
        std::memcpy(d->chars(), text, length);
        d->chars()[length] = 0;
        d->length = length;
    }
    Release(m_pData);
    m_pData = d;
}

void CString::Reserve(std::size_t capacity)
{
    // A sole owner with enough room keeps its block. A shared block is copied even when large
    // enough, since writing to it would change the other holders' text.
    if (m_pData != EMPTY_DATA && m_pData->refs == 1 && m_pData->capacity >= capacity)
        return;
    std::size_t grown = capacity;
    // Growing by half keeps repeated appends from copying each time: with capacity 100 and 101
    // needed, the new block holds 150.
    if (m_pData != EMPTY_DATA && capacity > m_pData->capacity)
        grown = std::max(capacity, m_pData->capacity + m_pData->capacity / 2);
    Data* d = NewData(grown);
    d->length = m_pData->length;
    // Takes the terminator along. Callers ask for at least the current length, or this copy would
    // overrun the new block.
    std::memcpy(d->chars(), m_pData->chars(), m_pData->length + 1);
    Release(m_pData);
    m_pData = d;
}

CString& CString::operator+=(const CString& other)
{
    const std::size_t add = other.m_pData->length;
    if (add) {
        const std::size_t old = m_pData->length;
        Reserve(old + add);
        // `other` may be this string: its text is then the start of the new storage.
        std::memcpy(m_pData->chars() + old, other.m_pData->chars(), add);
        m_pData->length = old + add;
        m_pData->chars()[old + add] = 0;
    }
    return *this;
}
// The temporary owns its bytes, so `text` may point into this string even if Reserve replaces the
// block.
CString& CString::operator+=(const char* text) { return *this += CString(text); }
CString& CString::operator+=(char ch)
{
    Reserve(m_pData->length + 1);
    m_pData->chars()[m_pData->length++] = ch;
    m_pData->chars()[m_pData->length] = 0;
    return *this;
}

int CString::GetLength() const { return static_cast<int>(m_pData->length); }
void CString::Empty() { Release(m_pData); m_pData = EMPTY_DATA; }
const char* CString::GetString() const { return m_pData->chars(); }

CString CString::Mid(int first) const { return Mid(first, GetLength()); }
CString CString::Mid(int first, int count) const
{
    const int len = GetLength();
    if (first < 0)
        first = 0;
    if (first > len)
        first = len;
    if (count < 0)
        count = 0;
    // `first` is already within 0..len, so the difference is not negative, and no sum can
    // overflow. With length 5, Mid(3, 10) gives 2 bytes and Mid(7, 1) gives none.
    if (count > len - first)
        count = len - first;
    // The whole string is returned as a copy that shares the storage.
    if (first == 0 && count == len)
        return *this;
    return CString(GetString() + first, count);
}
CString CString::Left(int count) const { return Mid(0, count); }
CString CString::Right(int count) const
{
    const int len = GetLength();
    if (count > len)
        count = len;
    // With length 5, Right(2) starts at 3; a negative count starts at 5 and gives an empty string.
    return Mid(len - (count < 0 ? 0 : count));
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const void* p = std::memchr(GetString() + start, ch, m_pData->length - static_cast<std::size_t>(start));
    return p ? static_cast<int>(static_cast<const char*>(p) - GetString()) : -1;
}
int CString::Find(const char* sub, int start) const
{
    // A start equal to the length is allowed here, so an empty `sub` is found at the end.
    if (start < 0 || start > GetLength())
        return -1;
    const std::size_t at = View().find(sub, static_cast<std::size_t>(start));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}
int CString::ReverseFind(char ch) const
{
    const std::size_t at = View().rfind(ch);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

void CString::MakeUpper()
{
    if (IsEmpty())
        return;
    // Unshares the block first, so copies keep their original case.
    Reserve(m_pData->length);
    for (char* p = m_pData->chars(); *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    va_list probe;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves `args` for the
    // second pass.
    va_copy(probe, args);
    const int needed = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    // An empty result and a formatting error both end as an empty string.
    if (needed <= 0) {
        Empty();
        return;
    }
    // Formatting goes to a separate buffer because an argument may point into this string, which
    // must stay intact until Assign.
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    Assign(buffer.data(), static_cast<std::size_t>(needed));
}

BOOL CString::LoadString(UINT id)
{
    const char* text = AfxFindString(id);
    *this = text ? text : "";
    // An entry that exists but is empty also gives FALSE.
    return text != nullptr && *text != 0;
}

int CString::Compare(const char* other) const { return std::strcmp(GetString(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const
{
    // Unsigned bytes put UTF-8 bytes from 0x80 up after ASCII. Folding to lower case places '_'
    // (0x5F) before letters, so "a_" comes before "AB".
    const unsigned char* a = reinterpret_cast<const unsigned char*>(GetString());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
    auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; };
    for (;; ++a, ++b) {
        const unsigned char x = fold(*a), y = fold(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}

char* CString::GetBuffer(int minLength)
{
    // A minLength below the current length does not cut the text. The length stays as it was until
    // ReleaseBuffer sets it.
    Reserve(static_cast<std::size_t>(minLength < GetLength() ? GetLength() : minLength));
    return m_pData->chars();
}

void CString::ReleaseBuffer(int newLength)
{
    if (m_pData == EMPTY_DATA)
        return;
    // An explicit length is cut to the capacity so the terminator stays inside the block: 20 with
    // capacity 10 becomes 10.
    const std::size_t len = newLength < 0 ? std::strlen(m_pData->chars())
                                          : std::min(static_cast<std::size_t>(newLength), m_pData->capacity);
    m_pData->length = len;
    m_pData->chars()[len] = 0;
}

CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
// Compares lengths and bytes, so a 0 inside the text counts; the const char* overload stops at the
// first 0.
bool operator==(const CString& a, const CString& b) { return a.View() == b.View(); }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.View() < b.View(); }
