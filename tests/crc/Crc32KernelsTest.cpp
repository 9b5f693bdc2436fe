// Every kernel built in, checked against the byte-at-a-time reference (and the reference against
// published check values). The lengths are chosen around the places where the fast kernels
// change strategy: 16-byte blocks, the 64-byte and 256-byte folding rounds, the 32 KiB chunks
// the program reads, and the tails left after each.
#include "crc/Crc32Kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

void PrintTo(const Crc32Kernel& kernel, std::ostream* os) { *os << kernel.name; }

namespace {

std::vector<Crc32Kernel> AllKernels()
{
    std::size_t count = 0;
    const Crc32Kernel* kernels = Crc32Kernels(&count);
    return {kernels, kernels + count};
}

std::vector<unsigned char> RandomBytes(std::size_t n, std::mt19937& rng)
{
    std::vector<unsigned char> bytes(n);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    return bytes;
}

class Crc32KernelTest : public ::testing::TestWithParam<Crc32Kernel>
{
protected:
    void SetUp() override
    {
        if (!GetParam().isSupported())
            GTEST_SKIP() << GetParam().name << " is not supported on this CPU";
    }

    std::uint32_t Run(std::uint32_t reg, const unsigned char* data, std::size_t length) const
    {
        return GetParam().update(reg, data, length);
    }
};

TEST_P(Crc32KernelTest, GivesKnownJamcrcValues)
{
    struct Case { const char* text; std::uint32_t jamcrc; };
    const Case cases[] = {
        {"", 0xFFFFFFFFu},
        {"123456789", 0x340BC6D9u},
        {"abc", 0xCADBBE3Du},
        {"The quick brown fox jumps over the lazy dog", 0xBEB05CC6u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(c.text), std::strlen(c.text)), c.jamcrc)
            << '"' << c.text << '"';
}

TEST_P(Crc32KernelTest, MatchesReferenceAtEveryBoundaryLength)
{
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (std::size_t n : {511, 512, 513, 1023, 1024, 1025, 4096 + 15, 32767, 32768, 32769, 65536 + 255})
        lengths.push_back(n);
    lengths.push_back((1u << 20) + 13);

    std::mt19937 rng(1);
    for (std::size_t n : lengths) {
        // Exactly n bytes on the heap, so an overread past the end shows up under a sanitizer.
        const std::vector<unsigned char> data = RandomBytes(n, rng);
        for (std::uint32_t reg : {0xFFFFFFFFu, 0u, static_cast<std::uint32_t>(rng())})
            ASSERT_EQ(Run(reg, data.data(), n), Crc32UpdateReference(reg, data.data(), n))
                << "length " << n << ", register " << std::hex << reg;
    }
}

TEST_P(Crc32KernelTest, MatchesReferenceAtRandomLengthsAndAlignments)
{
    std::mt19937 rng(2);
    const std::vector<unsigned char> buffer = RandomBytes(70000 + 64, rng);
    for (int i = 0; i < 1500; ++i) {
        const std::size_t offset = rng() % 64;
        // Mostly short and medium runs, where the tail handling is; some past 64 KiB.
        const std::size_t length = rng() % (i % 10 == 0 ? 70000 : 3000);
        const std::uint32_t reg = static_cast<std::uint32_t>(rng());
        const unsigned char* p = buffer.data() + offset;
        ASSERT_EQ(Run(reg, p, length), Crc32UpdateReference(reg, p, length))
            << "offset " << offset << ", length " << length << ", register " << std::hex << reg;
    }
}

TEST_P(Crc32KernelTest, ChainsAcrossArbitrarySplits)
{
    std::mt19937 rng(3);
    const std::vector<unsigned char> data = RandomBytes(200000, rng);
    const std::uint32_t whole = Crc32UpdateReference(0xFFFFFFFFu, data.data(), data.size());
    for (int round = 0; round < 20; ++round) {
        std::uint32_t reg = 0xFFFFFFFFu;
        std::size_t pos = 0;
        while (pos < data.size()) {
            const std::size_t piece = std::min<std::size_t>(rng() % (round % 2 ? 40000 : 700), data.size() - pos);
            reg = Run(reg, data.data() + pos, piece);
            pos += piece;
        }
        ASSERT_EQ(reg, whole) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(AllKernels, Crc32KernelTest, ::testing::ValuesIn(AllKernels()),
                         [](const ::testing::TestParamInfo<Crc32Kernel>& kernel) {
                             return std::string(kernel.param.name);
                         });

}  // namespace
