#pragma once
// The CRC-32 polynomial in the register's reflected bit order (x^0 is bit 31), and the steps the
// table, the slicing tables, the folding multipliers and the combination are all built from.
#include <cstdint>

constexpr std::uint32_t kCrc32Polynomial = 0xEDB88320u;

// The register after one more zero bit: times x, modulo the polynomial.
constexpr std::uint32_t Crc32ShiftBit(std::uint32_t reg) { return (reg >> 1) ^ ((reg & 1) ? kCrc32Polynomial : 0u); }

// The register after one more zero byte; for a register holding byte b alone, the table entry of b.
constexpr std::uint32_t Crc32ShiftByte(std::uint32_t reg)
{
    for (int i = 0; i < 8; ++i)
        reg = Crc32ShiftBit(reg);
    return reg;
}

// The standard byte table: entry b is what byte b contributes to the register.
struct Crc32ByteTable
{
    std::uint32_t v[256];
};

constexpr Crc32ByteTable MakeCrc32ByteTable()
{
    Crc32ByteTable t{};
    for (std::uint32_t b = 0; b < 256; ++b)
        t.v[b] = Crc32ShiftByte(b);
    return t;
}
