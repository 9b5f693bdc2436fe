// A read-ahead thread that cannot allocate stops working ahead, and the reader reads the files
// itself: the same bytes, no end of the process. Allocations of pool-sized blocks fail on every
// thread but the reader's while a test asks for it.
#include "platform/posix/CFile.h"
#include "platform/posix/CFileReadPlan.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

namespace {

std::atomic<bool> g_failOtherThreads{false};
std::thread::id g_reader;

}  // namespace

// Every plain form is replaced, so that no block is made by one allocator and freed by another.
void* operator new(std::size_t size)
{
    if (size >= (64u << 10) && g_failOtherThreads.load(std::memory_order_acquire) && std::this_thread::get_id() != g_reader)
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST(ReadAheadMemory, AWorkerThatCannotAllocateLeavesTheFilesToTheReader)
{
    TempTree tree;
    CStringList files;
    std::vector<std::string> contents;
    for (int i = 0; i < 40; ++i) {
        contents.push_back(std::string(200000 + i, static_cast<char>('a' + i % 26)));
        files.AddTail(tree.Write("f" + std::to_string(i), contents.back()).c_str());
    }
    g_reader = std::this_thread::get_id();
    g_failOtherThreads = true;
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
    g_failOtherThreads = false;
}

}  // namespace
