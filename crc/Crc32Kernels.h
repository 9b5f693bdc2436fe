#pragma once
// Implementations of the CRC register update. Every kernel takes the register as it stands
// (no pre- or post-inversion: the register *is* the JAMCRC value) and returns it after `length`
// more bytes. All kernels give identical results; the byte-at-a-time one is the reference.
#include "crc/Crc32Polynomial.h"

#include <cstddef>
#include <cstdint>

using Crc32UpdateFn = std::uint32_t (*)(std::uint32_t reg, const unsigned char* data, std::size_t length);

// The standard reflected table for polynomial 0xEDB88320.
extern const std::uint32_t g_crc32Table[256];

std::uint32_t Crc32UpdateReference(std::uint32_t reg, const unsigned char* data, std::size_t length);

struct Crc32Kernel
{
    const char* name;
    Crc32UpdateFn update;
    bool (*isSupported)();  // whether this CPU can run it
};

// All kernels built into the program, reference first.
const Crc32Kernel* Crc32Kernels(std::size_t* count);

// The fastest kernel this CPU supports, chosen once.
Crc32UpdateFn Crc32FastestUpdate();

// Table-driven, 16 bytes per step; runs anywhere.
std::uint32_t Crc32UpdateSlicing16(std::uint32_t reg, const unsigned char* data, std::size_t length);

#if defined(__x86_64__) || defined(__i386__)
// Carry-less multiply folding on 128-bit lanes (PCLMULQDQ + SSE4.1).
std::uint32_t Crc32UpdatePclmul(std::uint32_t reg, const unsigned char* data, std::size_t length);
bool Crc32PclmulSupported();

// The same folding on 256-bit registers (AVX2 + VPCLMULQDQ), for long buffers.
std::uint32_t Crc32UpdateVpclmulAvx2(std::uint32_t reg, const unsigned char* data, std::size_t length);
bool Crc32VpclmulAvx2Supported();

// The same folding on 512-bit registers (AVX-512F + VPCLMULQDQ), for long buffers.
std::uint32_t Crc32UpdateVpclmul(std::uint32_t reg, const unsigned char* data, std::size_t length);
bool Crc32VpclmulSupported();
#endif

// x^n mod P in the register's bit order (x^0 is bit 31, x^31 is bit 0). The folding kernels
// derive their multipliers from it at compile time rather than carrying magic numbers.
constexpr std::uint32_t Crc32XPowMod(unsigned n)
{
    std::uint32_t v = 0x80000000u;  // x^0
    for (; n > 0; --n)  // times x: shift towards x^31, and x^32 wraps round to P's low terms
        v = Crc32ShiftBit(v);
    return v;
}
