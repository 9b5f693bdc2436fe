// CRC by folding with carry-less multiplication (PCLMULQDQ), the technique of Intel's white
// paper "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ Instruction".
//
// The bytes read so far, with the register XORed into the first four, form a polynomial M over
// GF(2) (first bit read = highest power), and the new register is M·x^32 mod P. Only the value
// mod P matters, so the message can be shrunk as it goes: a 128-bit block B whose end lies d bits
// before the end of a later block adds B·x^d to the message from that block's point of view, and
// B·x^d = H·x^(d+64) + L·x^d ≡ H·(x^(d+64) mod P) + L·(x^d mod P), with H and L B's halves.
// Each product has at most 95 bits, so it fits in the later block; we XOR it in and drop B.
//
// Bit order: the CRC is reflected, so a 16-byte block loaded into an xmm register has the
// coefficient of x^127 in bit 0 and x^0 in bit 127; H is the low qword, L the high one. The
// constants below hold x^n mod P in 33 bits with bit j meaning x^(32-j). The carry-less product
// of a half (bit j meaning x^(63-j)) and such a constant has bit k meaning x^(95-k), which read
// as a block (bit k meaning x^(127-k)) is the product times x^32. So folding by d bits takes
// x^(d+32) mod P for H and x^(d-32) mod P for L.
#include "crc/Crc32Kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {
// x^n mod P, reflected into 33 bits as described above. consteval: a loop of n steps has no
// business running on every call.
consteval std::uint64_t K(unsigned n) { return std::uint64_t{Crc32XPowMod(n)} << 1; }

// P itself in the same 33-bit layout (x^32 at bit 0, x^0 at bit 32).
constexpr std::uint64_t kP = (std::uint64_t{kCrc32Polynomial} << 1) | 1;

// floor(x^64 / P) in the same layout, for the Barrett step: long division in plain bit order
// (bit i is x^i, P = 0x104C11DB7), then reflected.
constexpr std::uint64_t BarrettMu()
{
    constexpr std::uint64_t p = 0x104C11DB7u;
    std::uint64_t q = std::uint64_t{1} << 32;  // x^64 / x^32 gives the top quotient term...
    std::uint64_t r = (p ^ (std::uint64_t{1} << 32)) << 32;  // ...and x^64 - x^32·P remains
    for (int d = 63; d >= 32; --d)
        if ((r >> d) & 1) {
            q |= std::uint64_t{1} << (d - 32);
            r ^= p << (d - 32);
        }
    std::uint64_t mu = 0;
    for (int i = 0; i <= 32; ++i)
        mu |= ((q >> i) & 1) << (32 - i);
    return mu;
}
constexpr std::uint64_t kMu = BarrettMu();

#define QUENVIK_PCLMUL __attribute__((target("pclmul,sse4.1")))

QUENVIK_PCLMUL inline __m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

QUENVIK_PCLMUL inline __m128i Pair(std::uint64_t forHigh, std::uint64_t forLow)
{
    return _mm_set_epi64x(static_cast<long long>(forHigh), static_cast<long long>(forLow));
}

// x folded forward onto the block `next` (k from Pair(K(d-32), K(d+32))).
QUENVIK_PCLMUL inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)),
                         next);
}

// The register for a block X, i.e. X·x^32 mod P.
QUENVIK_PCLMUL inline std::uint32_t Reduce(__m128i x)
{
    const __m128i low32 = _mm_setr_epi32(-1, 0, 0, 0);
    const __m128i k = Pair(K(64), K(96));
    const __m128i barrett = Pair(kP, kMu);
    // X·x^32 = H·x^96 + L·x^32 ≡ H·(x^96 mod P) + L·x^32: 96 bits, bit k meaning x^(95-k).
    __m128i v = _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_srli_si128(x, 8));
    // Its top 32 bits T stand for T·x^64 ≡ T·(x^64 mod P): 64 bits, bit k meaning x^(63-k).
    v = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(v, low32), k, 0x10), _mm_srli_si128(v, 4));
    // Barrett: q = floor(floor(V / x^32)·mu / x^32) = floor(V / P), exact for V below x^64,
    // and V - q·P is left in the upper half.
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(v, low32), barrett, 0x00);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x10);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(v, t), 1));
}
}  // namespace

QUENVIK_PCLMUL std::uint32_t Crc32UpdatePclmul(std::uint32_t reg, const unsigned char* data, std::size_t length)
{
    if (length < 64)
        return Crc32UpdateSlicing16(reg, data, length);

    // Four blocks in flight hide the multiplier's latency; each jumps 512 bits per round.
    __m128i x0 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x1 = Load(data + 16);
    __m128i x2 = Load(data + 32);
    __m128i x3 = Load(data + 48);
    data += 64;
    length -= 64;
    const __m128i k512 = Pair(K(512 - 32), K(512 + 32));
    for (; length >= 64; data += 64, length -= 64) {
        x0 = Fold(x0, k512, Load(data));
        x1 = Fold(x1, k512, Load(data + 16));
        x2 = Fold(x2, k512, Load(data + 32));
        x3 = Fold(x3, k512, Load(data + 48));
    }

    const __m128i k128 = Pair(K(128 - 32), K(128 + 32));
    x1 = Fold(x0, k128, x1);
    x2 = Fold(x1, k128, x2);
    x3 = Fold(x2, k128, x3);
    for (; length >= 16; data += 16, length -= 16)
        x3 = Fold(x3, k128, Load(data));

    return Crc32UpdateSlicing16(Reduce(x3), data, length);
}

bool Crc32PclmulSupported()
{
    __builtin_cpu_init();  // in case we are asked from a static initialiser
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

#endif
