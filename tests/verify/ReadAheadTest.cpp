// The Compute run with the layer reading ahead gives what it gives reading one file after
// another, and leaves no thread behind.
#include "verify/ReadPipeline.h"
#include "platform/posix/WorkerThreads.h"
#include "tests/support/ShrinkWhenOpened.h"
#include "tests/support/TroublesomeTrees.h"
#include "tests/ui/VerifyFixture.h"

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

int ThreadCount()
{
    DIR* tasks = ::opendir("/proc/self/task");
    int count = 0;
    while (tasks && ::readdir(tasks))
        ++count;
    if (tasks)
        ::closedir(tasks);
    return count - 2;  // . and ..
}

// The thread count once threads already joined have left /proc: a joined thread's entry goes a
// moment after the join returns (the kernel wakes the joiner before it has reaped the thread).
// Waits at most a tenth of a second for the count to come down to `expected`.
int ThreadCountAfterJoins(int expected)
{
    int count = ThreadCount();
    for (int i = 0; i < 100 && count > expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = ThreadCount();
    }
    return count;
}

// The count before a run, to compare with the one after it: a sanitizer's runtime starts a
// thread of its own when the process starts its first one, so one is started (and joined) first.
int ThreadCountBeforeARun()
{
    std::thread([] {}).join();
    return ThreadCountAfterJoins(1);
}

// Calls `action` when the first result line appears: after the scan and the read-ahead plan.
struct AfterFirstLine : IListWatcher
{
    void LinesAdded(const WindowState&, int first, int) override
    {
        if (first == 0 && action) {
            // Time for the workers to read ahead the files the action changes, so that the
            // change meets bytes already in the pool.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            action();
        }
        threadsSeen = std::max(threadsSeen, ThreadCount());
    }
    std::function<void()> action;
    int threadsSeen = 0;
};

class ReadAheadTest : public VerifyFixture
{
protected:
    struct Outcome
    {
        std::vector<std::string> lines, messages;
        bool printEnabled;
    };
    // A fresh dialog computing `directory` with `jobs` readers.
    Outcome Run(int jobs, bool fileByFile, AfterFirstLine& watcher, const std::string& directory)
    {
        VerifyFixture::TearDown();
        SetUp();
        m_dialog.m_nReadJobs = jobs;
        Select(directory);
        if (fileByFile) {
            Click(IDC_FILE_BY_FILE);
        } else {
            // The box may show the last run's tick while the dialog starts without it.
            if (m_dialog.IsDlgButtonChecked(IDC_CRC_UNKNOWN))
                Click(IDC_CRC_UNKNOWN);
            Click(IDC_CRC_UNKNOWN);
        }
        m_backend->watcher = &watcher;
        Compute();
        m_backend->watcher = nullptr;
        return {Lines(), Messages(), PrintEnabled()};
    }
};

TEST_F(ReadAheadTest, SameResultsAsOneFileAfterAnother)
{
    struct Case
    {
        const char* name;
        std::function<void(TempTree&)> make;
        std::function<void(TempTree&)> afterFirstLine;  // done during each run
    };
    const auto five = [](TempTree& t) { WriteFiveFiles(t, 3000); };
    int lockFd = -1;
    const Case cases[] = {
        {"special files and a link cycle",
         [&](TempTree& t) {
             five(t);
             AddAFifoAndALinkCycle(t);
         },
         {}},
        {"a file locked exclusively, third of five",
         [&](TempTree& t) {
             five(t);
             lockFd = LockFileThreeExclusively(t);
         },
         {}},
        {"a file that vanishes after the scan",
         five, [](TempTree& t) { ::unlink(t.Path("d/4").c_str()); }},
        {"a file that turns into a FIFO after the scan",
         five, [](TempTree& t) { ::unlink(t.Path("d/4").c_str()), ::mkfifo(t.Path("d/4").c_str(), 0644); }},
        {"a file that grows after the scan, before its read",
         five, [](TempTree& t) { t.Write("d/5", std::string(9000, 'x')); }},
        {"a file rewritten in place after the scan, its length and times kept", five, RewriteFileFourInPlace},
        {"names that are not UTF-8", WriteNamesThatAreNotUtf8, {}},
    };
    for (const Case& c : cases) {
        for (bool fileByFile : {false, true}) {
            Outcome outcome[2];
            for (int jobs : {1, 8}) {
                std::filesystem::remove_all(m_tree.Path("d"));  // the same names in both runs
                c.make(m_tree);
                AfterFirstLine watcher;
                if (c.afterFirstLine)
                    watcher.action = [&] { c.afterFirstLine(m_tree); };
                const int before = ThreadCountBeforeARun();
                outcome[jobs == 8] = Run(jobs, fileByFile, watcher, m_tree.Path("d"));
                EXPECT_EQ(ThreadCountAfterJoins(before), before) << c.name << ", " << jobs << " jobs";
                if (lockFd >= 0 && jobs == 8) {
                    ::close(lockFd);
                    lockFd = -1;
                }
            }
            SCOPED_TRACE(std::string(c.name) + (fileByFile ? ", file by file" : ", cumulative"));
            EXPECT_EQ(outcome[1].lines, outcome[0].lines);
            EXPECT_EQ(outcome[1].messages, outcome[0].messages);
            EXPECT_EQ(outcome[1].printEnabled, outcome[0].printEnabled);
        }
    }
}

TEST_F(ReadAheadTest, AFileThatShrinksWhileReadStopsTheRunAsBefore)
{
    m_tree.Write("d/1", "one");
    const std::string big = m_tree.Path("d/2");
    m_tree.Write("d/3", "three");
    std::vector<std::string> lines[2], messages[2];
    for (int jobs : {1, 8}) {
        MakeSparseFile(big, 4LL << 30);
        AfterFirstLine watcher;
        ShrinkWhenOpened shrink(big, 1 << 20);
        const Outcome outcome = Run(jobs, false, watcher, m_tree.Path("d"));
        ASSERT_TRUE(shrink.Shrunk());
        lines[jobs == 8] = outcome.lines;
        messages[jobs == 8] = outcome.messages;
    }
    const std::string message = big + " changed while it was being read.";
    EXPECT_EQ(lines[0], (std::vector<std::string>{"/1", "The run stopped at /2: " + message}));
    EXPECT_EQ(messages[0], std::vector<std::string>{message});
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(messages[1], messages[0]);
}

// A run stopped by a file error ends its read-ahead: no thread stays, even with many files
// still planned, and the next run starts from a clean slate. However many jobs are asked for,
// no more threads start than there can be work for.
TEST_F(ReadAheadTest, NoThreadOutlivesARunStoppedAtAFileError)
{
    for (int i = 0; i < 300; ++i)
        m_tree.Write("d/f" + std::to_string(1000 + i), std::string(20000, 'x'));
    const std::string locked = m_tree.Path("d/f1002");
    const int fd = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const std::string message = "A sharing violation occurred while accessing " + locked + ".";
    for (const int jobs : {16, 9999}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        const int before = ThreadCountBeforeARun();
        AfterFirstLine watcher;
        const Outcome outcome = Run(jobs, false, watcher, m_tree.Path("d"));
        EXPECT_EQ(outcome.lines, (std::vector<std::string>{"/f1000", "/f1001", "The run stopped at /f1002: " + message}));
        EXPECT_EQ(outcome.messages, std::vector<std::string>{message});
        // jobs - 1 workers of the read pipeline, at most as many as there can be files ahead; and
        // the one that counts the files' lengths for the window's progress, which may have
        // counted them all and ended before the first line.
        const int ahead = std::min(jobs - 1, CReadPipeline::kFilesAhead);
        EXPECT_GE(watcher.threadsSeen - before, ahead);
        EXPECT_LE(watcher.threadsSeen - before, ahead + 1);
        EXPECT_EQ(ThreadCountAfterJoins(before), before);
    }
    ::close(fd);
}

}  // namespace
