#pragma once
// A test binary that links FailingAllocations.cpp has its operator new and delete replaced: each
// allocation first asks the filter set here whether it fails (with std::bad_alloc), so that a test
// can run the program short of memory where it chooses. No filter, no failure. Link it only into
// a binary of its own: it replaces the allocator for every test in it.
#include <atomic>
#include <cstddef>

using AllocationFilter = bool (*)(std::size_t size);
extern std::atomic<AllocationFilter> g_failAllocation;
