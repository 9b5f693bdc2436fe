// A writer that breaks a read lease of this process goes on at once, not after the kernel's
// lease-break time: also when several leases break together (their signals may come as one)
// and when the descriptor's number is past those the break handler keeps track of.
#include "platform/posix/ReadLease.h"
#include "tests/support/AnotherWriter.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace quenvik::posix;

TEST(ReadLease, EveryBrokenLeaseLetsItsWriterGoAtOnce)
{
    TempTree tree;
    std::vector<std::string> paths;
    std::vector<int> fds;
    for (const char* name : {"a", "b", "c"}) {
        paths.push_back(tree.Write(name, "contents"));
        fds.push_back(::open(paths.back().c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(fds.back(), 0);
    }
    // The last one under a number far past the usual ones, where the limit allows it.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    constexpr int kHighNumber = 9999;
    if (limit.rlim_max > kHighNumber) {
        if (limit.rlim_cur <= kHighNumber) {
            const rlimit raised{kHighNumber + 1, limit.rlim_max};
            ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
        }
        ASSERT_EQ(::dup3(fds.back(), kHighNumber, O_CLOEXEC), kHighNumber);
        ::close(fds.back());
        fds.back() = kHighNumber;
    }
    for (const int fd : fds) {
        const ReadLease lease = TakeReadLease(fd);
        if (lease == ReadLease::kUnavailable)
            GTEST_SKIP() << "no read lease on this file system";
        ASSERT_EQ(lease, ReadLease::kHeld);
    }

    std::vector<double> waited(paths.size());
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < paths.size(); ++i)
        writers.emplace_back([&, i] {
            BlockLeaseBreakSignal();
            const auto start = std::chrono::steady_clock::now();
            const int writer = ::open(paths[i].c_str(), O_WRONLY | O_CLOEXEC);
            waited[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (writer >= 0)
                ::close(writer);
        });
    for (std::thread& writer : writers)
        writer.join();

    for (std::size_t i = 0; i < fds.size(); ++i) {
        EXPECT_LT(waited[i], 5.0) << "writer of descriptor " << fds[i];
        EXPECT_FALSE(ReadLeaseIntact(fds[i])) << "descriptor " << fds[i];
        CloseLeasedFile(fds[i]);
    }
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

void OnHostsSigio(int) {}

// Takes a lease under a SIGIO handler of the host's own, and ends the process with 0 when the
// handler is still in place after it.
[[noreturn]] void TakeALeaseUnderAHostsHandler(const std::string& path)
{
    struct sigaction host{};
    host.sa_handler = OnHostsSigio;
    sigemptyset(&host.sa_mask);
    ::sigaction(SIGIO, &host, nullptr);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    TakeReadLease(fd);
    CloseLeasedFile(fd);
    struct sigaction after{};
    ::sigaction(SIGIO, nullptr, &after);
    std::_Exit(after.sa_handler == OnHostsSigio && !(after.sa_flags & SA_SIGINFO) ? 0 : 1);
}

// A host that handles SIGIO itself keeps its handler: a lease taken leaves it in place. In a
// process of its own (the binary started again), where no lease was taken before.
TEST(ReadLease, AHostsOwnSigioHandlerIsLeftAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempTree tree;
    const std::string path = tree.Write("f", "x");
    EXPECT_EXIT(TakeALeaseUnderAHostsHandler(path), ::testing::ExitedWithCode(0), "");
}

// Stopped with Ctrl+Z, a holder lets its leases go, so that a writer need not wait for it; on
// SIGCONT it takes them again, and knows that they did not hold throughout. The holder is a child
// process; the writer opens without waiting (O_NONBLOCK), which fails with EAGAIN while the lease
// is held.
TEST(ReadLease, AStoppedHolderLetsItsWritersGoAndKnowsItOnContinuing)
{
#if defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer the holder never stops: its wrapper of the handler does not carry out
    // the default action of the SIGTSTP the handler raises again (the other passes run this).
    GTEST_SKIP() << "a re-raised SIGTSTP does not stop a process under ThreadSanitizer";
#endif
    TempTree tree;
    const std::string path = tree.Write("f", "contents");
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe2(toParent, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A process group of its own, whose parent (this test) is in the session: the kernel
        // drops a stop signal in an orphaned group, as the test's own group may be when the
        // shell that started the tests is gone.
        ::setpgid(0, 0);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const unsigned stops = ReadLeaseStops();
        char state = TakeReadLease(fd) == ReadLease::kHeld ? 'L' : 'U';
        [[maybe_unused]] ssize_t n = ::write(toParent[1], &state, 1);
        // Stopped and continued meanwhile. Polled: ThreadSanitizer runs a signal's handler only
        // between calls, not during a blocking one.
        ::fcntl(toChild[0], F_SETFL, O_NONBLOCK);
        while (::read(toChild[0], &state, 1) != 1)
            ::usleep(1000);
        state = ReadLeaseHeldSince(fd, stops) ? 'H' : (ReadLeaseIntact(fd) ? 'A' : 'N');
        n = ::write(toParent[1], &state, 1);
        std::_Exit(0);
    }
    char state = 0;
    ASSERT_EQ(::read(toParent[0], &state, 1), 1);
    if (state != 'L') {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        GTEST_SKIP() << "no read lease on this file system";
    }
    const int heldOff = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_LT(heldOff, 0);
    EXPECT_EQ(errno, EAGAIN);
    if (heldOff >= 0)
        ::close(heldOff);

    ::kill(child, SIGTSTP);
    int status = 0;
    pid_t waited = 0;
    for (int i = 0; i < 30000 && waited == 0; ++i) {
        waited = ::waitpid(child, &status, WUNTRACED | WNOHANG);
        if (waited == 0)
            ::usleep(1000);
    }
    if (waited != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        FAIL() << "the holder did not stop on SIGTSTP";
    }
    ASSERT_TRUE(WIFSTOPPED(status));
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(writer, 0) << "a stopped holder still holds its lease";
    if (writer >= 0)
        ::close(writer);

    ::kill(child, SIGCONT);
    ASSERT_EQ(::write(toChild[1], "c", 1), 1);
    ASSERT_EQ(::read(toParent[0], &state, 1), 1);
    // Taken again, but not held throughout.
    EXPECT_EQ(state, 'A');
    ::waitpid(child, &status, 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
}

}  // namespace
