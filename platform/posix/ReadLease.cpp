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

// The descriptors under a lease, by number, for the handler: a plain SIGIO names no file, and
// breaks that come before it runs come as one signal, so it looks at each. A descriptor past
// the table has its signal named explicitly instead (one more system call), which carries it.
constexpr int kTrackedDescriptors = 4096;
std::atomic<std::uint64_t> g_leased[kTrackedDescriptors / 64];

std::uint64_t BitOf(int fd) { return std::uint64_t(1) << (fd % 64); }

void LetABrokenLeaseGo(int fd)
{
    if (::fcntl(fd, F_GETLEASE) == F_UNLCK)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
}

// Lets broken leases go at once, so that the writer (it may be a thread of this process,
// waiting in its open or truncate) goes on; the holder sees the lease gone at its next check.
// A lease still intact is left alone (also a later file's that took a closed file's number).
void OnLeaseBreak(int, siginfo_t* info, void*)
{
    const int saved = errno;
    if (info && info->si_code == POLL_MSG && info->si_fd >= kTrackedDescriptors)
        LetABrokenLeaseGo(info->si_fd);
    for (int word = 0; word < kTrackedDescriptors / 64; ++word)
        for (std::uint64_t bits = g_leased[word].load(); bits != 0; bits &= bits - 1)
            LetABrokenLeaseGo(word * 64 + __builtin_ctzll(bits));
    errno = saved;
}

// SIGIO ends a process by default; a process that handles or ignores it already keeps its way,
// and its holders notice a break at their next check.
void HandleLeaseBreaks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current{};
        if (::sigaction(SIGIO, nullptr, &current) != 0)
            return;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
            return;
        struct sigaction action{};
        action.sa_sigaction = OnLeaseBreak;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        g_ownHandler = ::sigaction(SIGIO, &action, nullptr) == 0;
    });
}

}  // namespace

ReadLease TakeReadLease(int fd)
{
    HandleLeaseBreaks();
    const bool tracked = fd >= 0 && fd < kTrackedDescriptors;
    if (g_ownHandler && !tracked)
        ::fcntl(fd, F_SETSIG, SIGIO);
    while (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EAGAIN ? ReadLease::kWriterOpen : ReadLease::kUnavailable;
    }
    // Only once held: a handler that looked at the descriptor before could let the new lease go.
    // A break in between waits for the holder's next check.
    if (g_ownHandler && tracked)
        g_leased[fd / 64].fetch_or(BitOf(fd));
    return ReadLease::kHeld;
}

// While a break is pending the kernel reports the lease it is being broken to (none).
bool ReadLeaseIntact(int fd) { return ::fcntl(fd, F_GETLEASE) == F_RDLCK; }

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
