#include "platform/posix/ReadLease.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace quenvik::posix {
namespace {

bool g_ownHandler = false;
bool g_ownStopHandler = false;

// The descriptors under a lease, by number, for the handlers: a plain SIGIO names no file, and
// breaks that come before it runs come as one signal, so it looks at each. A descriptor past
// the table has its signal named explicitly instead (one more system call), which carries it.
constexpr int kTrackedDescriptors = 4096;
std::atomic<std::uint64_t> g_leased[kTrackedDescriptors / 64];
// Leases let go for a stop, and whether one is under way (no lease is taken meanwhile).
std::atomic<unsigned> g_stops{0};
std::atomic<bool> g_stopping{false};

std::uint64_t BitOf(int fd) { return std::uint64_t(1) << (fd % 64); }

void LetABrokenLeaseGo(int fd)
{
    if (::fcntl(fd, F_GETLEASE) == F_UNLCK)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
}

template <typename Action>
void ForEachLeased(Action action)
{
    for (int word = 0; word < kTrackedDescriptors / 64; ++word)
        for (std::uint64_t bits = g_leased[word].load(); bits != 0; bits &= bits - 1)
            action(word * 64 + __builtin_ctzll(bits));
}

// Lets broken leases go at once, so that the writer (it may be a thread of this process,
// waiting in its open or truncate) goes on; the holder sees the lease gone at its next check.
// A lease still intact is left alone (also a later file's that took a closed file's number).
void OnLeaseBreak(int, siginfo_t* info, void*)
{
    const int saved = errno;
    if (info && info->si_code == POLL_MSG && info->si_fd >= kTrackedDescriptors)
        LetABrokenLeaseGo(info->si_fd);
    ForEachLeased(LetABrokenLeaseGo);
    errno = saved;
}

void OnStopRequest(int);

void InstallStopHandler()
{
    struct sigaction action{};
    action.sa_handler = OnStopRequest;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTSTP, &action, nullptr);
}

// Ctrl+Z: every lease let go, then the stop as the default action makes it; on SIGCONT the
// leases are taken again where no writer has the file open meanwhile. Their holders see from
// the count of stops that the lease did not hold throughout. Async-signal-safe: fcntl,
// sigaction, sigprocmask, raise and lock-free atomics only. Leases past the table stay held.
void OnStopRequest(int)
{
    const int saved = errno;
    g_stopping = true;
    ++g_stops;
    ForEachLeased([](int fd) { ::fcntl(fd, F_SETLEASE, F_UNLCK); });
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGTSTP, &byDefault, nullptr);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigset_t before;
    ::pthread_sigmask(SIG_UNBLOCK, &tstp, &before);
    ::raise(SIGTSTP);  // stops here; goes on after SIGCONT
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    InstallStopHandler();
    ForEachLeased([](int fd) { ::fcntl(fd, F_SETLEASE, F_RDLCK); });
    g_stopping = false;
    errno = saved;
}

// SIGIO ends a process by default; a process that handles or ignores it already keeps its way,
// and its holders notice a break at their next check. SIGTSTP likewise.
void HandleLeaseSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current{};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL) {
            struct sigaction action{};
            action.sa_sigaction = OnLeaseBreak;
            action.sa_flags = SA_SIGINFO | SA_RESTART;
            sigemptyset(&action.sa_mask);
            g_ownHandler = ::sigaction(SIGIO, &action, nullptr) == 0;
        }
        if (::sigaction(SIGTSTP, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL) {
            InstallStopHandler();
            g_ownStopHandler = true;
        }
    });
}

}  // namespace

unsigned ReadLeaseStops() { return g_stops.load(); }

ReadLease TakeReadLease(int fd)
{
    HandleLeaseSignals();
    const bool tracked = fd >= 0 && fd < kTrackedDescriptors;
    if (g_ownHandler && !tracked)
        ::fcntl(fd, F_SETSIG, SIGIO);
    // Marked before it is taken: a stop that comes in between either finds the mark and lets the
    // lease go, or has begun already and is seen below. A mark without a lease harms nothing.
    if (tracked)
        g_leased[fd / 64].fetch_or(BitOf(fd));
    while (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        if (errno == EINTR)
            continue;
        const int e = errno;
        ForgetReadLease(fd);
        return e == EAGAIN ? ReadLease::kWriterOpen : ReadLease::kUnavailable;
    }
    if (g_stopping) {
        // The process is about to stop: no lease is to hold a writer meanwhile.
        DropReadLease(fd);
        return ReadLease::kUnavailable;
    }
    return ReadLease::kHeld;
}

// While a break is pending the kernel reports the lease it is being broken to (none).
bool ReadLeaseIntact(int fd) { return ::fcntl(fd, F_GETLEASE) == F_RDLCK; }

bool ReadLeaseHeldSince(int fd, unsigned stops) { return ReadLeaseIntact(fd) && g_stops.load() == stops; }

void DropReadLease(int fd)
{
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ForgetReadLease(fd);
}

void ForgetReadLease(int fd)
{
    if (fd >= 0 && fd < kTrackedDescriptors)
        g_leased[fd / 64].fetch_and(~BitOf(fd));
}

int CloseLeasedFile(int fd)
{
    ForgetReadLease(fd);
    return ::close(fd);
}

}  // namespace quenvik::posix
