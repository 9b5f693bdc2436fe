// Memory running out on the read pipeline's workers, wherever it happens (while they take a file,
// open it, read it or its segments, or keep a value read while the scan walked), leaves no file
// waiting for a worker that gave up: the run ends, with the values one reader gives. Allocations on every thread but
// the run's fail now and then while a test asks for it.
#include "crc/Crc32.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/TempTree.h"
#include "verify/ComputeRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace {

std::atomic<unsigned> g_period{3};
std::thread::id g_runner;
thread_local unsigned t_allocations = 0;

// Every few allocations of another thread fail: some of a batch's files are marked as being read
// before the shortage, some not.
bool FailsNowAndThenOnOtherThreads(std::size_t)
{
    return std::this_thread::get_id() != g_runner && ++t_allocations % g_period == 0;
}

CRunResult RunOver(const std::string& directory, int jobs, bool shortOfMemory)
{
    CRunSettings settings;
    settings.strDirectory = directory.c_str();
    settings.bFileByFile = false;
    settings.nJobs = jobs;
    CRunObserver observer;
    CComputeRun run(settings, observer);
    CStringList files;
    // From the scan on: files the threads could not keep while it walked are handed to them again.
    g_failAllocation = shortOfMemory ? FailsNowAndThenOnOtherThreads : nullptr;
    const CTreeScan scan = run.Scan(files, observer);
    CCrc32 crc;
    CRunResult result = run.ReadFiles(files, crc, scan);
    g_failAllocation = nullptr;
    return result;
}

TEST(ReadPipelineMemory, ARunShortOfMemoryOnItsReadersEndsWithOneReadersValues)
{
    TempTree tree;
    for (int i = 0; i < 300; ++i)
        tree.Write("d/f" + std::to_string(1000 + i), std::string(1000 + static_cast<std::size_t>(i) * 7, static_cast<char>('a' + i % 26)));
    // And files read in segments.
    for (int i = 0; i < 3; ++i)
        tree.Write("d/long" + std::to_string(i), std::string(5u << 20, static_cast<char>('k' + i)));
    const std::string directory = tree.Path("d");
    g_runner = std::this_thread::get_id();
    const CRunResult serial = RunOver(directory, 1, false);
    for (const unsigned period : {2u, 3u, 4u, 5u, 7u, 11u})
    for (const int jobs : {2, 4}) {
        g_period = period;
        std::packaged_task<CRunResult()> task([&] {
            g_runner = std::this_thread::get_id();
            return RunOver(directory, jobs, true);
        });
        std::future<CRunResult> done = task.get_future();
        std::thread runner(std::move(task));
        if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            std::fprintf(stderr, "the run with %d jobs still waits after 60 s: a file is left marked as being read\n", jobs);
            std::_Exit(1);
        }
        runner.join();
        const CRunResult result = done.get();
        EXPECT_EQ(result.end, RunEnd::kCompleted) << jobs << " jobs, every " << period << "th allocation failing";
        EXPECT_EQ(result.nFilesRead, serial.nFilesRead) << jobs << " jobs, every " << period << "th allocation failing";
        EXPECT_EQ(result.dwCumulative, serial.dwCumulative) << jobs << " jobs, every " << period << "th allocation failing";
    }
}

}  // namespace
