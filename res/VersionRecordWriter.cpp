/*
 * Lays a VersionRecordSource out as the nested blocks of a version record, in one growing byte
 * buffer. WriteVersionRecord opens a block with Begin, writes its value or child blocks and closes
 * it with End, which fills in the length that was unknown at the start. Inner blocks must be
 * closed before the outer ones, because a length is measured up to the current end of the buffer.
 * Keys and texts arrive as UTF-8 and are stored as UTF-16. Whatever does not fit the format's
 * 16-bit lengths throws.
 */
#include "res/VersionRecordWriter.h"

#include "platform/core/VersionRecord.h"

#include <stdexcept>
#include <string>

namespace {

constexpr std::uint16_t kBinary = 0;
constexpr std::uint16_t kText = 1;

std::u16string ToUtf16(const std::string& text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character.
        const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                        : (lead & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0)
            throw std::runtime_error("text is not UTF-8: " + text);
        // The mask keeps the lead byte's payload: five bits for one extra byte, four for two,
        // three for three. For C3 BC that is 3, and the loop makes it (3 << 6) | 0x3C = 0xFC.
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                throw std::runtime_error("text is not UTF-8: " + text);
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            throw std::runtime_error("text is not UTF-8: " + text);
        // Beyond 16 bits a character becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
        // which gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// Holds the record as it grows. Blocks are known by their start offset, not by a pointer, since
// the buffer may move when it grows.
class RecordWriter
{
public:
    // Starts a block at the next 32-bit boundary; its value follows with Value.
    std::size_t Begin(const std::string& key, std::uint16_t valueLength, std::uint16_t type)
    {
        // Padding goes in before the start is taken, so it counts towards the enclosing block and
        // not towards this one or the sibling before it.
        Align();
        const std::size_t start = m_bytes.size();
        Word(0);  // wLength, set by End
        Word(valueLength);
        Word(type);
        for (char16_t unit : ToUtf16(key))
            Word(unit);
        Word(0);
        // The value starts on a 32-bit boundary too. For the root, 6 bytes of header and 32 of key
        // with its terminator make 38, padded to 40.
        Align();
        return start;
    }
    void Value(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    void Word(std::uint32_t value)
    {
        // Low byte first, whatever the byte order of the machine that runs this.
        m_bytes.push_back(static_cast<std::uint8_t>(value));
        m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Dword(std::uint32_t value)
    {
        Word(value & 0xFFFF);
        Word(value >> 16);
    }
    // The block's length runs to its last byte, without padding after it.
    void End(std::size_t start)
    {
        const std::size_t length = m_bytes.size() - start;
        if (length > 0xFFFF)
            throw std::runtime_error("a block of the record is longer than 65535 bytes");
        m_bytes[start] = static_cast<std::uint8_t>(length);
        m_bytes[start + 1] = static_cast<std::uint8_t>(length >> 8);
    }
    // Moves the buffer out, so this comes last, after the root block is closed.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    void Align()
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
    }
    std::vector<std::uint8_t> m_bytes;
};

// Widened before the shift: a 16-bit value would be promoted to int, and a large one would reach
// its sign bit. Version 3,7,0,0 gives 0x00030007 here and 0 from Low.
std::uint32_t High(const std::uint16_t (&v)[4]) { return (std::uint32_t{v[0]} << 16) | v[1]; }
std::uint32_t Low(const std::uint16_t (&v)[4]) { return (std::uint32_t{v[2]} << 16) | v[3]; }

}  // namespace

std::vector<std::uint8_t> WriteVersionRecord(const VersionRecordSource& source)
{
    RecordWriter out;
    const std::size_t root = out.Begin("VS_VERSION_INFO", sizeof(VS_FIXEDFILEINFO), kBinary);
    // The order is the layout of VS_FIXEDFILEINFO: thirteen fields of 4 bytes, the 52 bytes
    // announced to Begin above.
    for (std::uint32_t field : {VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, High(source.fileVersion),
                                Low(source.fileVersion), High(source.productVersion), Low(source.productVersion),
                                source.fileFlagsMask, source.fileFlags, source.fileOS, source.fileType,
                                source.fileSubtype, source.fileDateMS, source.fileDateLS})
        out.Dword(field);

    if (!source.stringTables.empty()) {
        const std::size_t info = out.Begin("StringFileInfo", 0, kText);
        for (const auto& table : source.stringTables) {
            const std::size_t tableStart = out.Begin(table.name, 0, kText);
            for (const auto& [name, text] : table.values) {
                // An empty text is stored without a value (not even a terminator).
                const std::u16string units = ToUtf16(text);
                // A text's length is counted in UTF-16 units with the terminator, so "Quenvik"
                // gives 8.
                const std::size_t valueLength = units.empty() ? 0 : units.size() + 1;
                // Checked before the cast to 16 bits below, which would silently cut a larger
                // length.
                if (valueLength > 0xFFFF)
                    throw std::runtime_error("text of " + name + " is too long");
                const std::size_t value = out.Begin(name, static_cast<std::uint16_t>(valueLength), kText);
                for (char16_t unit : units)
                    out.Word(unit);
                if (!units.empty())
                    out.Word(0);
                out.End(value);
            }
            out.End(tableStart);
        }
        out.End(info);
    }
    if (!source.translations.empty()) {
        const std::size_t info = out.Begin("VarFileInfo", 0, kText);
        // Binary values are measured in bytes, unlike texts: one language and code page pair takes
        // 4.
        const std::size_t bytes = source.translations.size() * 4;
        if (bytes > 0xFFFF)
            throw std::runtime_error("too many translations");
        const std::size_t var = out.Begin("Translation", static_cast<std::uint16_t>(bytes), kBinary);
        for (const auto& [language, codePage] : source.translations) {
            out.Word(language);
            out.Word(codePage);
        }
        out.End(var);
        out.End(info);
    }
    out.End(root);
    return out.Take();
}
