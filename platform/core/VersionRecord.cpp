#include "platform/core/VersionRecord.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quenvik::version {
namespace {

constexpr std::size_t kHeaderSize = 6;  // wLength, wValueLength, wType
constexpr WORD kTextType = 1;
constexpr std::size_t kMaxRecordLength = 0xFFFF;  // wLength is 16 bits

std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

WORD ReadWord(const BYTE* at) { return static_cast<WORD>(at[0] | (at[1] << 8)); }

// One block, its parts as offsets from the record's start; every part lies in [start, end).
struct Block
{
    std::size_t start = 0, end = 0;
    WORD type = 0;
    std::size_t keyStart = 0, keyUnits = 0;  // without the terminator
    std::size_t valueStart = 0, valueEnd = 0;
    std::size_t childrenStart = 0;
};

// Reads the block at `start` that must end by `limit`. A value longer than its block is cut to
// the block (some writers count a text's wValueLength in bytes).
bool ParseBlock(const BYTE* record, std::size_t start, std::size_t limit, Block& block)
{
    if (start > limit || limit - start < kHeaderSize)
        return false;
    const std::size_t length = ReadWord(record + start);
    if (length < kHeaderSize || length > limit - start)
        return false;
    block.start = start;
    block.end = start + length;
    const WORD valueLength = ReadWord(record + start + 2);
    block.type = ReadWord(record + start + 4);

    block.keyStart = start + kHeaderSize;
    std::size_t at = block.keyStart;
    while (at + 2 <= block.end && ReadWord(record + at) != 0)
        at += 2;
    if (at + 2 > block.end)
        return false;  // the key has no terminator inside the block
    block.keyUnits = (at - block.keyStart) / 2;

    const std::size_t valueBytes = block.type == kTextType ? std::size_t{valueLength} * 2 : valueLength;
    block.valueStart = std::min(Align4(at + 2), block.end);
    block.valueEnd = std::min(block.valueStart + valueBytes, block.end);
    block.childrenStart = std::min(Align4(block.valueEnd), block.end);
    return true;
}

// Walks the children of `parent` in order; stops at the first malformed one.
template <typename Visit>
void ForEachChild(const BYTE* record, const Block& parent, Visit&& visit)
{
    std::size_t at = parent.childrenStart;
    Block child;
    while (ParseBlock(record, at, parent.end, child)) {
        if (!visit(child))
            return;
        at = Align4(child.end);
    }
}

// UTF-16LE units to UTF-8, up to the first NUL; unpaired surrogates become U+FFFD. Writes at
// most 3 bytes per unit; returns the number of bytes written.
std::size_t EncodeUtf8(const BYTE* units, std::size_t count, char* out)
{
    char* const first = out;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t code = ReadWord(units + 2 * i);
        if (code == 0)
            break;
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count) {
            const std::uint32_t low = ReadWord(units + 2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80) {
            *out++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *out++ = static_cast<char>(0xC0 | (code >> 6));
            *out++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (code >> 12));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {  // from two units: 4 bytes for 2 units
            *out++ = static_cast<char>(0xF0 | (code >> 18));
            *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return static_cast<std::size_t>(out - first);
}

bool KeyMatches(const BYTE* record, const Block& block, std::string_view name)
{
    std::string key(block.keyUnits * 3, '\0');
    key.resize(EncodeUtf8(record + block.keyStart, block.keyUnits, key.data()));
    if (key.size() != name.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(key[i]) != fold(name[i]))
            return false;
    }
    return true;
}

// A text value's UTF-8 copy lives after the record at twice the value's offset: a value of n
// units takes at most 3n + 1 bytes there, and the next value starts at least 2n + 8 bytes
// further on in the record, so copies never overlap and all fit in 2 * length + 1 bytes.
std::size_t TextCopyOffset(std::size_t recordLength, const Block& block)
{
    return recordLength + 2 * block.valueStart;
}

bool ParseRoot(const BYTE* record, std::size_t size, Block& root)
{
    return ParseBlock(record, 0, std::min(size, kMaxRecordLength), root) &&
           KeyMatches(record, root, "VS_VERSION_INFO");
}

}  // namespace

std::size_t RecordLength(const BYTE* data, std::size_t size)
{
    Block root;
    if (!data || !ParseRoot(data, size, root))
        return 0;
    return root.end;
}

std::size_t BlockSize(std::size_t recordLength) { return Align4(3 * recordLength + 1); }

void PrepareBlock(BYTE* block, std::size_t recordLength)
{
    Block root;
    if (!ParseRoot(block, recordLength, root))
        return;
    // Iterative walk: a crafted record may nest thousands of blocks deep.
    std::vector<Block> pending{root};
    while (!pending.empty()) {
        const Block current = pending.back();
        pending.pop_back();
        if (current.type == kTextType) {
            char* copy = reinterpret_cast<char*>(block + TextCopyOffset(recordLength, current));
            const std::size_t units = (current.valueEnd - current.valueStart) / 2;
            copy[EncodeUtf8(block + current.valueStart, units, copy)] = '\0';
        }
        ForEachChild(block, current, [&](const Block& child) {
            pending.push_back(child);
            return true;
        });
    }
}

}  // namespace quenvik::version

BOOL VerQueryValue(const void* block, LPCTSTR subBlock, void** buffer, UINT* length)
{
    using namespace quenvik::version;
    if (!block || !subBlock)
        return FALSE;
    const BYTE* record = static_cast<const BYTE*>(block);
    Block current;
    if (!ParseRoot(record, kMaxRecordLength, current))
        return FALSE;
    const std::size_t recordLength = current.end;

    std::string_view path(subBlock);
    bool isRoot = true;
    while (!path.empty()) {
        const std::size_t separator = path.find('\\');
        const std::string_view name = path.substr(0, separator);
        path = separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
        if (name.empty())
            continue;
        bool found = false;
        ForEachChild(record, current, [&](const Block& child) {
            found = KeyMatches(record, child, name);
            if (found)
                current = child;
            return !found;
        });
        if (!found)
            return FALSE;
        isRoot = false;
    }

    const void* value = nullptr;
    std::size_t valueLength = 0;
    if (isRoot) {
        VS_FIXEDFILEINFO fixed;
        if (current.valueEnd - current.valueStart < sizeof fixed)
            return FALSE;
        std::memcpy(&fixed, record + current.valueStart, sizeof fixed);
        if (fixed.dwSignature != VS_FFI_SIGNATURE)
            return FALSE;
        value = record + current.valueStart;
        valueLength = sizeof fixed;
    } else if (current.type == kTextType) {
        const char* text = reinterpret_cast<const char*>(record + TextCopyOffset(recordLength, current));
        value = text;
        valueLength = std::strlen(text) + 1;
    } else {
        value = record + current.valueStart;
        valueLength = current.valueEnd - current.valueStart;
    }
    if (buffer)
        *buffer = const_cast<void*>(value);
    if (length)
        *length = static_cast<UINT>(valueLength);
    return TRUE;
}
