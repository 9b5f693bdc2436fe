// A read-ahead thread that cannot allocate stops working ahead, and the reader reads the files
// itself: the same bytes, no end of the process. Allocations of pool-sized blocks fail on every
// thread but the reader's while a test asks for it.
#include "platform/posix/CFile.h"
#include "platform/posix/CFileReadPlan.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

std::thread::id g_reader;

// Pool-sized blocks fail on every thread but the reader's.
bool FailsOnOtherThreads(std::size_t size) { return size >= (64u << 10) && std::this_thread::get_id() != g_reader; }

TEST(ReadAheadMemory, AWorkerThatCannotAllocateLeavesTheFilesToTheReader)
{
    TempTree tree;
    CStringList files;
    std::vector<std::string> contents;
    for (int i = 0; i < 40; ++i) {
        contents.push_back(std::string(200000 + i, static_cast<char>('a' + i % 26)));
        std::string name = "f";  // appended to: GCC 12 takes "f" + std::string&& for an overlapping copy
        name += std::to_string(i);
        files.AddTail(tree.Write(name, contents.back()).c_str());
    }
    g_reader = std::this_thread::get_id();
    g_failAllocation = FailsOnOtherThreads;
    {
        CFileReadPlan plan(files, 8);
        std::string got;
        static char buffer[32768];
        int i = 0;
        for (POSITION pos = files.GetHeadPosition(); pos; ++i) {
            CFile file(files.GetNext(pos).GetString(), CFile::modeRead | CFile::shareExclusive, &plan);
            got.clear();
            for (UINT n; (n = file.Read(buffer, sizeof buffer)) > 0;)
                got.append(buffer, n);
            EXPECT_EQ(got, contents[static_cast<std::size_t>(i)]) << "file " << i;
        }
    }
    g_failAllocation = nullptr;
}

}  // namespace
