/*
 * Holds the lookup table, the byte-at-a-time kernel and the choice between kernels.
 * Crc32FastestUpdate walks the kernel list from its end and keeps the first entry whose support
 * test passes, so list order decides speed, not results.
 */
#include "crc/Crc32Kernels.h"

namespace {
constexpr Crc32ByteTable kTable = MakeCrc32ByteTable();
// Two known entries are checked while compiling, so a wrong table generator stops the build.
static_assert(kTable.v[1] == 0x77073096u && kTable.v[255] == 0x2D02EF8Du);

bool Always() { return true; }
}  // namespace

const std::uint32_t g_crc32Table[256] = {
#define R(i) kTable.v[i]
#define R8(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7)
#define R64(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
#undef R
};

std::uint32_t Crc32UpdateReference(std::uint32_t reg, const unsigned char* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        reg = g_crc32Table[(reg ^ data[i]) & 0xFF] ^ (reg >> 8);
    return reg;
}

// Slowest first: Crc32FastestUpdate takes the last one the CPU supports.
static const Crc32Kernel kKernels[] = {
    {"reference", &Crc32UpdateReference, &Always},
    {"slicing16", &Crc32UpdateSlicing16, &Always},
#if defined(__x86_64__) || defined(__i386__)
    {"pclmul", &Crc32UpdatePclmul, &Crc32PclmulSupported},
    {"vpclmul256", &Crc32UpdateVpclmulAvx2, &Crc32VpclmulAvx2Supported},
    {"vpclmul", &Crc32UpdateVpclmul, &Crc32VpclmulSupported},
#endif
};

const Crc32Kernel* Crc32Kernels(std::size_t* count)
{
    *count = sizeof kKernels / sizeof kKernels[0];
    return kKernels;
}

Crc32UpdateFn Crc32FastestUpdate()
{
    // A function-local static is initialised once, even with several threads calling, so the CPU
    // tests are not repeated per update.
    static const Crc32UpdateFn chosen = [] {
        std::size_t n = 0;
        const Crc32Kernel* k = Crc32Kernels(&n);
        // The decrement happens inside the test, so the unsigned index runs from n - 1 to 0
        // without wrapping.
        for (std::size_t i = n; i-- > 0;)
            if (k[i].isSupported())
                return k[i].update;
        return &Crc32UpdateReference;
    }();
    return chosen;
}
