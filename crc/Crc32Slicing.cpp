// Slicing-by-16: sixteen lookups per 16 bytes, all independent of each other, instead of a
// chain of sixteen dependent ones. Plain C++ with byte indexing, so it is the same on any CPU
// and either endianness; it is also what the folding kernels use for their last few bytes.
#include "crc/Crc32Kernels.h"

#include <utility>

namespace {
constexpr int kSlices = 16;

// kSlice[k][b]: the register contribution of byte b followed by k zero bytes.
struct SliceTables { std::uint32_t v[kSlices][256]; };

constexpr SliceTables MakeSliceTables()
{
    SliceTables t{};
    for (std::uint32_t b = 0; b < 256; ++b)
        t.v[0][b] = Crc32ShiftByte(b);
    for (int k = 1; k < kSlices; ++k)
        for (int b = 0; b < 256; ++b)
            t.v[k][b] = (t.v[k - 1][b] >> 8) ^ t.v[0][t.v[k - 1][b] & 0xFF];
    return t;
}
constexpr SliceTables kSlice = MakeSliceTables();

// Consumes N bytes: the register folds into the first four, and each byte is looked up in the
// table for the number of bytes that still follow it. Unrolled by the pack expansion; GCC at -O2
// would otherwise keep a loop here.
template <std::size_t... I>
inline std::uint32_t Slice(std::uint32_t reg, const unsigned char* p, std::index_sequence<I...>)
{
    constexpr std::size_t n = sizeof...(I);
    return (... ^ kSlice.v[n - 1 - I][I < 4 ? (p[I] ^ (reg >> (8 * (I & 3)))) & 0xFF : p[I]]);
}
}  // namespace

std::uint32_t Crc32UpdateSlicing16(std::uint32_t reg, const unsigned char* data, std::size_t length)
{
    for (; length >= 16; data += 16, length -= 16)
        reg = Slice(reg, data, std::make_index_sequence<16>());
    if (length >= 8) {
        reg = Slice(reg, data, std::make_index_sequence<8>());
        data += 8;
        length -= 8;
    }
    for (; length > 0; ++data, --length)
        reg = kSlice.v[0][(reg ^ *data) & 0xFF] ^ (reg >> 8);
    return reg;
}
