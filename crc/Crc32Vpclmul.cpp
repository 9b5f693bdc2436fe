// The folding of Crc32Pclmul.cpp (see there for the algebra and the bit order) on 512-bit
// registers: VPCLMULQDQ multiplies the four 128-bit lanes of a zmm register at once, so each
// instruction does the work of four. Worth it only for long runs; short ones go to the 128-bit
// kernel.
#include "crc/Crc32Kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {
// x^n mod P, reflected into 33 bits (bit j meaning x^(32-j)), as in Crc32Pclmul.cpp.
constexpr std::uint64_t K(unsigned n) { return std::uint64_t{Crc32XPowMod(n)} << 1; }

#define QUENVIK_VPCLMUL __attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1")))

QUENVIK_VPCLMUL inline __m512i Load(const unsigned char* p) { return _mm512_loadu_si512(p); }

// Multipliers that move every lane forward by d bits. (constexpr locals, so the n-step loops in
// K run at compile time; clang 14 rejects consteval calls that depend on a template parameter.)
template <unsigned d>
QUENVIK_VPCLMUL inline __m512i Distance()
{
    constexpr auto high = static_cast<long long>(K(d - 32)), low = static_cast<long long>(K(d + 32));
    return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

// Each lane of x multiplied by its pair of constants in k, XORed into `next`.
QUENVIK_VPCLMUL inline __m512i Fold(__m512i x, __m512i k, __m512i next)
{
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00), _mm512_clmulepi64_epi128(x, k, 0x11),
                                     next, 0x96);  // three-way XOR
}
}  // namespace

QUENVIK_VPCLMUL std::uint32_t Crc32UpdateVpclmul(std::uint32_t reg, const unsigned char* data, std::size_t length)
{
    if (length < 256)
        return Crc32UpdatePclmul(reg, data, length);

    // Four registers (sixteen blocks) in flight, each jumping 2048 bits per round.
    __m512i z0 = Load(data);
    z0 = _mm512_mask_xor_epi32(z0, 1, z0, _mm512_set1_epi32(static_cast<int>(reg)));
    __m512i z1 = Load(data + 64);
    __m512i z2 = Load(data + 128);
    __m512i z3 = Load(data + 192);
    data += 256;
    length -= 256;
    const __m512i k2048 = Distance<2048>();
    for (; length >= 256; data += 256, length -= 256) {
        z0 = Fold(z0, k2048, Load(data));
        z1 = Fold(z1, k2048, Load(data + 64));
        z2 = Fold(z2, k2048, Load(data + 128));
        z3 = Fold(z3, k2048, Load(data + 192));
    }

    const __m512i k512 = Distance<512>();
    z1 = Fold(z0, k512, z1);
    z2 = Fold(z1, k512, z2);
    z3 = Fold(z2, k512, z3);
    for (; length >= 64; data += 64, length -= 64)
        z3 = Fold(z3, k512, Load(data));

    // z3 is now 64 bytes congruent to everything read so far, register included, so their CRC
    // from a zero register is the register here. The 128-bit kernel does that last step.
    alignas(64) unsigned char folded[64];
    _mm512_store_si512(folded, z3);
    return Crc32UpdatePclmul(Crc32UpdatePclmul(0, folded, sizeof folded), data, length);
}

bool Crc32VpclmulSupported()
{
    // The 512-bit state must be enabled by the OS as well; GCC's avx512f check includes that.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq") && Crc32PclmulSupported();
}

#endif
