// The folding of Crc32Pclmul.cpp (see there for the algebra and the bit order) on 256-bit
// registers: VPCLMULQDQ with AVX2 multiplies both 128-bit lanes of a ymm register at once. Many
// processors have it without AVX-512 (AMD before Zen 4, Intel's small cores), and there it
// doubles what each instruction folds. Short runs go to the 128-bit kernel.
#include "crc/Crc32Kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {
// x^n mod P, reflected into 33 bits (bit j meaning x^(32-j)), as in Crc32Pclmul.cpp.
constexpr std::uint64_t K(unsigned n) { return std::uint64_t{Crc32XPowMod(n)} << 1; }

#define QUENVIK_VPCLMUL_AVX2 __attribute__((target("avx2,vpclmulqdq,pclmul,sse4.1")))

QUENVIK_VPCLMUL_AVX2 inline __m256i Load(const unsigned char* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Multipliers that move both lanes forward by d bits (constexpr locals: the n-step loops in K
// run at compile time).
template <unsigned d>
QUENVIK_VPCLMUL_AVX2 inline __m256i Distance()
{
    constexpr auto high = static_cast<long long>(K(d - 32)), low = static_cast<long long>(K(d + 32));
    return _mm256_set_epi64x(high, low, high, low);
}

// Each lane of x multiplied by its pair of constants in k, XORed into `next`.
QUENVIK_VPCLMUL_AVX2 inline __m256i Fold(__m256i x, __m256i k, __m256i next)
{
    return _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(x, k, 0x00), _mm256_clmulepi64_epi128(x, k, 0x11)),
                            next);
}
}  // namespace

QUENVIK_VPCLMUL_AVX2 std::uint32_t Crc32UpdateVpclmulAvx2(std::uint32_t reg, const unsigned char* data, std::size_t length)
{
    if (length < 256)
        return Crc32UpdatePclmul(reg, data, length);

    // Eight registers (sixteen blocks) in flight, each jumping 2048 bits per round: enough to
    // hide the multiplier's latency where it issues one ymm product per cycle.
    __m256i y[8];
    for (int i = 0; i < 8; ++i)
        y[i] = Load(data + 32 * i);
    y[0] = _mm256_xor_si256(y[0], _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(reg))));
    data += 256;
    length -= 256;
    const __m256i k2048 = Distance<2048>();
    for (; length >= 256; data += 256, length -= 256)
        for (int i = 0; i < 8; ++i)
            y[i] = Fold(y[i], k2048, Load(data + 32 * i));

    const __m256i k256 = Distance<256>();
    for (int i = 1; i < 8; ++i)
        y[i] = Fold(y[i - 1], k256, y[i]);
    __m256i last = y[7];
    for (; length >= 32; data += 32, length -= 32)
        last = Fold(last, k256, Load(data));

    // `last` is 32 bytes congruent to everything read so far, register included, so their CRC
    // from a zero register is the register here. The 128-bit kernel does that last step.
    alignas(32) unsigned char folded[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(folded), last);
    return Crc32UpdatePclmul(Crc32UpdatePclmul(0, folded, sizeof folded), data, length);
}

bool Crc32VpclmulAvx2Supported()
{
    // GCC's avx2 check includes the OS enabling the 256-bit state.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq") && Crc32PclmulSupported();
}

#endif
