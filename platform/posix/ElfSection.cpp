/*
 * Looks up a section by name through a ByteSource and copies out its bytes. ReadElfSection drives
 * ElfFile: Open picks the 32 or 64 bit layout and finds the section header table, Find walks that
 * table comparing names, and HasContents must hold before the bytes are read. The later steps rely
 * on the fields Open sets, so it has to come first and succeed.
 */
#include "platform/posix/ElfSection.h"

#include <cstring>

namespace quenvik::posix {
namespace {

constexpr std::uint32_t kSectionNoBits = 8;   // SHT_NOBITS: no contents in the file
constexpr std::uint32_t kExtendedIndex = 0xFFFF;  // SHN_XINDEX
constexpr std::uint64_t kMaxSections = 1u << 20;

// Builds the value from the highest byte down, so the host's byte order plays no part: bytes 34 12
// (hex) give 0x12, then 0x1234. At most 8 bytes fit.
std::uint64_t ReadLittleEndian(const std::uint8_t* at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// Where the fields sit in the two classes of ELF file.
struct Layout
{
    std::size_t headerSize;
    std::size_t shoff, shentsize, shnum, shstrndx;  // in the file header
    int addressBytes;
    std::size_t sectionHeaderSize;
    std::size_t nameField, typeField, offsetField, sizeField, linkField;  // in a section header
};

constexpr Layout kElf32 = {52, 0x20, 0x2E, 0x30, 0x32, 4, 40, 0, 4, 16, 20, 24};
constexpr Layout kElf64 = {64, 0x28, 0x3A, 0x3C, 0x3E, 8, 64, 0, 4, 24, 32, 40};

struct Section
{
    std::uint32_t name = 0, type = 0, link = 0;
    std::uint64_t offset = 0, size = 0;
};

class ElfFile
{
public:
    explicit ElfFile(const ByteSource& source) : m_source(source), m_fileSize(source.Size()) {}

    bool Open()
    {
        std::uint8_t header[64] = {};
        // The first 16 bytes tell the class, and only then is the header's full length, 52 or 64,
        // known.
        if (!m_source.ReadAt(0, header, 16) || std::memcmp(header, "\x7F" "ELF", 4) != 0)
            return false;
        if (header[5] != 1)  // ELFDATA2LSB
            return false;
        if (header[4] == 1)
            m_layout = &kElf32;
        else if (header[4] == 2)
            m_layout = &kElf64;
        else
            return false;
        if (!m_source.ReadAt(0, header, m_layout->headerSize))
            return false;
        m_shoff = ReadLittleEndian(header + m_layout->shoff, m_layout->addressBytes);
        m_shentsize = ReadLittleEndian(header + m_layout->shentsize, 2);
        const std::uint64_t headerCount = ReadLittleEndian(header + m_layout->shnum, 2);
        m_shstrndx = static_cast<std::uint32_t>(ReadLittleEndian(header + m_layout->shstrndx, 2));
        // Entries longer than the layout are accepted, as m_shentsize is the stride; shorter ones
        // would lack fields. The last test keeps m_fileSize - m_shoff below from wrapping.
        if (m_shoff == 0 || m_shentsize < m_layout->sectionHeaderSize || m_shoff > m_fileSize)
            return false;
        m_shnum = headerCount;
        // Counts too large for the file header are kept in section 0.
        if (headerCount == 0 || m_shstrndx == kExtendedIndex) {
            // ReadSection refuses indexes from m_shnum on, so a count of 1 lets just section 0
            // through.
            m_shnum = 1;
            Section first;
            if (!ReadSection(0, first))
                return false;
            m_shnum = headerCount == 0 ? first.size : headerCount;
            if (m_shstrndx == kExtendedIndex)
                m_shstrndx = first.link;
        }
        // Dividing avoids a product that could overflow: with a file of 1000 bytes, a table at 600
        // and entries of 64, 400 / 64 allows 6 sections.
        return m_shnum <= kMaxSections && m_shnum <= (m_fileSize - m_shoff) / m_shentsize;
    }

    bool ReadSection(std::uint64_t index, Section& section) const
    {
        if (index >= m_shnum)
            return false;
        std::uint8_t raw[64];
        if (!m_source.ReadAt(m_shoff + index * m_shentsize, raw, m_layout->sectionHeaderSize))
            return false;
        section.name = static_cast<std::uint32_t>(ReadLittleEndian(raw + m_layout->nameField, 4));
        section.type = static_cast<std::uint32_t>(ReadLittleEndian(raw + m_layout->typeField, 4));
        section.offset = ReadLittleEndian(raw + m_layout->offsetField, m_layout->addressBytes);
        section.size = ReadLittleEndian(raw + m_layout->sizeField, m_layout->addressBytes);
        section.link = static_cast<std::uint32_t>(ReadLittleEndian(raw + m_layout->linkField, 4));
        return true;
    }

    // True when the section's bytes lie in the file.
    bool HasContents(const Section& section) const
    {
        // The offset is tested before the size, so the subtraction cannot wrap.
        return section.type != kSectionNoBits && section.offset <= m_fileSize &&
               section.size <= m_fileSize - section.offset;
    }

    bool Find(const char* name, Section& found) const
    {
        Section names;
        if (!ReadSection(m_shstrndx, names) || !HasContents(names))
            return false;
        // Comparing the terminator too keeps ".text" from matching ".text.hot".
        const std::size_t nameLength = std::strlen(name) + 1;  // with the terminator
        std::vector<char> candidate(nameLength);
        for (std::uint64_t i = 0; i < m_shnum; ++i) {
            Section section;
            if (!ReadSection(i, section))
                return false;
            // Skips names that would run past the end of the name table: in a table of 100 bytes,
            // a 6 byte name at 95 has only 5 left.
            if (section.name > names.size || names.size - section.name < nameLength)
                continue;
            if (!m_source.ReadAt(names.offset + section.name, candidate.data(), nameLength))
                return false;
            if (std::memcmp(candidate.data(), name, nameLength) == 0) {
                found = section;
                return true;
            }
        }
        return false;
    }

private:
    const ByteSource& m_source;
    std::uint64_t m_fileSize;
    const Layout* m_layout = nullptr;
    std::uint64_t m_shoff = 0, m_shentsize = 0, m_shnum = 0;
    std::uint32_t m_shstrndx = 0;
};

}  // namespace

bool MemoryByteSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const
{
    if (offset > m_size || count > m_size - offset)
        return false;
    // An empty source may hold a null pointer, which memcpy must not get even for zero bytes.
    if (count > 0)
        std::memcpy(buffer, m_data + offset, count);
    return true;
}

bool ReadElfSection(const ByteSource& source, const char* name, std::size_t maxSize,
                    std::vector<std::uint8_t>& contents)
{
    ElfFile file(source);
    Section section;
    if (!file.Open() || !file.Find(name, section) || !file.HasContents(section) || section.size == 0)
        return false;
    // A longer section is cut without a sign to the caller: 5000 bytes with a limit of 4096 give
    // 4096 and true.
    const std::size_t count = section.size < maxSize ? static_cast<std::size_t>(section.size) : maxSize;
    contents.resize(count);
    return source.ReadAt(section.offset, contents.data(), count);
}

}  // namespace quenvik::posix
