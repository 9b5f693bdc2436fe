#include "crc/Crc32Combine.h"

#include "crc/Crc32Polynomial.h"

#include <array>
#include <cstdint>

namespace {

// A linear map of the 32-bit register, as the images of its 32 single-bit values.
using Matrix = std::array<std::uint32_t, 32>;

// Without a branch on each bit (the bits are as good as random): the loop becomes a few vector
// instructions.
std::uint32_t Apply(const Matrix& m, std::uint32_t value)
{
    std::uint32_t image = 0;
    for (int bit = 0; bit < 32; ++bit)
        image ^= m[bit] & (0u - ((value >> bit) & 1u));
    return image;
}

// The register's walk over 1, 2, 4, ... 2^63 zero bytes.
struct ZeroBytePowers
{
    std::array<Matrix, 64> power;

    ZeroBytePowers()
    {
        for (int bit = 0; bit < 32; ++bit) {
            power[0][bit] = Crc32ShiftByte(1u << bit);
        }
        for (std::size_t k = 1; k < power.size(); ++k)
            for (int bit = 0; bit < 32; ++bit)
                power[k][bit] = Apply(power[k - 1], power[k - 1][bit]);
    }
};

std::uint32_t ZeroBytes(std::uint32_t reg, ULONGLONG length)
{
    static const ZeroBytePowers zeros;
    for (std::size_t k = 0; length != 0; ++k, length >>= 1)
        if (length & 1)
            reg = Apply(zeros.power[k], reg);
    return reg;
}

}  // namespace

// Running from r over bytes B gives Z(r) ^ L(B), with Z the walk over as many zero bytes and L
// linear in B; the own CRC is Z(FFFFFFFF) ^ L(B). Both directions are one XOR with
// Z(before ^ FFFFFFFF).
DWORD Crc32Continue(DWORD before, DWORD own, ULONGLONG length)
{
    return (own ^ ZeroBytes(static_cast<std::uint32_t>(before) ^ 0xFFFFFFFFu, length)) & 0xFFFFFFFFul;
}

DWORD Crc32OwnValue(DWORD before, DWORD after, ULONGLONG length)
{
    return Crc32Continue(before, after, length);
}
