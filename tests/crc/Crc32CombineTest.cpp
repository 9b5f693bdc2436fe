// Joining CRC values by length agrees with one register running over the same bytes.
#include "crc/Crc32.h"
#include "crc/Crc32Combine.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(Crc32Combine, AgreesWithOneRegisterOverTheSameBytes)
{
    std::mt19937 random(7);
    std::vector<unsigned char> bytes(300000);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random());
    // Lengths around the powers of two the joining works with, an empty run, and a long one.
    for (const std::size_t cut : {0u, 1u, 2u, 3u, 255u, 256u, 4096u, 32768u, 32769u, 65535u, 200001u}) {
        for (const std::size_t length : {0u, 1u, 7u, 8u, 1000u, 99999u}) {
            CCrc32 whole, before, own;
            whole.Update(bytes.data(), static_cast<int>(cut + length));
            before.Update(bytes.data(), static_cast<int>(cut));
            own.Update(bytes.data() + cut, static_cast<int>(length));
            EXPECT_EQ(Crc32Continue(before.m_dwCrc, own.m_dwCrc, length), whole.m_dwCrc) << cut << "+" << length;
            EXPECT_EQ(Crc32OwnValue(before.m_dwCrc, whole.m_dwCrc, length), own.m_dwCrc) << cut << "+" << length;
        }
    }
}
