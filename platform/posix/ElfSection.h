#pragma once
// Finds a named section in an ELF file (32 or 64 bits, little-endian) and reads its contents.
// The file is untrusted input: every offset, size and count is checked against the file before
// it is used, and nothing larger than the caller's limit is ever allocated.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenvik::posix {

// Random read access to the bytes of a file (or of a copy in memory).
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Exactly `count` bytes at `offset`, or false.
    virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const = 0;
};

class MemoryByteSource : public ByteSource
{
public:
    MemoryByteSource(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint64_t Size() const override { return m_size; }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override;

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// The contents of section `name`, at most `maxSize` bytes of it; false when the source is not
// a readable ELF file or has no such section with contents.
bool ReadElfSection(const ByteSource& source, const char* name, std::size_t maxSize,
                    std::vector<std::uint8_t>& contents);

}  // namespace quenvik::posix
