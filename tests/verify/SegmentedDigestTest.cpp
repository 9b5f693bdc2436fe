// Long files read in segments side by side: the value is one register's over the whole file,
// whatever the length against the segments and however many helpers, and a file cut short while
// it is read is reported as changed, as one reader reports it.
#include "crc/Crc32.h"
#include "platform/posix/CFile.h"
#include "tests/support/AnotherWriter.h"
#include "tests/support/TempTree.h"
#include "verify/SegmentedDigest.h"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

namespace {

std::string RandomBytes(std::size_t n)
{
    std::mt19937 rng(static_cast<unsigned>(n));
    std::string bytes(n, '\0');
    for (char& b : bytes)
        b = static_cast<char>(rng());
    return bytes;
}

constexpr UINT kOpen = CFile::modeRead | CFile::shareExclusive | CFile::typeBinary;

TEST(SegmentedDigest, GivesOneRegistersValueAtEveryLength)
{
    TempTree tree;
    constexpr ULONGLONG kSegment = CSegmentedDigest::kSegmentLength, kMin = CSegmentedDigest::kMinFileLength;
    for (const ULONGLONG length : {kMin, kMin + 1, 2 * kMin, 5 * kSegment + 12345, 13 * kSegment - 1}) {
        const std::string contents = RandomBytes(length);
        const std::string path = tree.Write("f", contents);
        for (const int helpers : {1, 3}) {
            for (const bool onlyInMemory : {false, true}) {
                CSegmentedDigest segmented(helpers, onlyInMemory);
                CFile file(path.c_str(), kOpen);
                ASSERT_TRUE(segmented.Takes(file));
                ULONGLONG told = 0;
                const DWORD start = 0x12345678;
                CCrc32 expected;
                expected.m_dwCrc = start;
                expected.Update(reinterpret_cast<const unsigned char*>(contents.data()), static_cast<int>(contents.size()));
                EXPECT_EQ(segmented.Digest(file, start, [&](UINT n) { told += n; }), expected.m_dwCrc)
                    << length << " bytes, " << helpers << " helpers" << (onlyInMemory ? ", only in memory" : "");
                EXPECT_EQ(told, length);
            }
        }
    }
    // Shorter files, and runs without a helper, are read in one piece.
    const std::string shorter = tree.Write("short", RandomBytes(kMin - 1));
    CFile file(shorter.c_str(), kOpen);
    EXPECT_FALSE(CSegmentedDigest(1, false).Takes(file));
    EXPECT_FALSE(CSegmentedDigest(0, false).Takes(file));
}

TEST(SegmentedDigest, AFileCutShortWhileReadHasChanged)
{
    TempTree tree;
    constexpr ULONGLONG kSegment = CSegmentedDigest::kSegmentLength;
    // Four whole segments and a partial last one; cut inside that last segment, at a segment's
    // end, to less than one segment, and to nothing.
    constexpr ULONGLONG kLength = CSegmentedDigest::kMinFileLength + kSegment / 2;
    for (const ULONGLONG cutTo : {kLength - 1, kLength - kSegment / 4, 4 * kSegment, kSegment - 1, ULONGLONG(1), ULONGLONG(0)}) {
        const std::string path = tree.Write("f", RandomBytes(kLength));
        CSegmentedDigest segmented(1, false);
        CFile file(path.c_str(), kOpen);
        ASSERT_TRUE(segmented.Takes(file));
        int cut = -1;
        RunAsAnotherWriter([&] { cut = ::truncate(path.c_str(), static_cast<off_t>(cutTo)); });
        ASSERT_EQ(cut, 0);
        try {
            segmented.Digest(file, 0xFFFFFFFFul, [](UINT) {});
            ADD_FAILURE() << "no change reported for a cut to " << cutTo << " bytes";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::fileChanged) << cutTo;
            EXPECT_EQ(e.m_strFileName, path.c_str()) << cutTo;
        }
    }
}

}  // namespace
