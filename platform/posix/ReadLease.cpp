#include "platform/posix/ReadLease.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>

namespace quenvik::posix {
namespace {

bool g_ownHandler = false;

// Lets the lease of the file named in the signal go at once, so that the writer (it may be a
// thread of this process, waiting in its open or truncate) goes on; the holder sees the lease
// gone at its next check. A lease still intact is a later file's that took a closed file's
// number: it is left alone.
void OnLeaseBreak(int, siginfo_t* info, void*)
{
    const int saved = errno;
    if (info && info->si_fd >= 0 && ::fcntl(info->si_fd, F_GETLEASE) == F_UNLCK)
        ::fcntl(info->si_fd, F_SETLEASE, F_UNLCK);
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
    // Named explicitly, the signal carries the file's descriptor to the handler.
    if (g_ownHandler)
        ::fcntl(fd, F_SETSIG, SIGIO);
    while (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EAGAIN ? ReadLease::kWriterOpen : ReadLease::kUnavailable;
    }
    return ReadLease::kHeld;
}

// While a break is pending the kernel reports the lease it is being broken to (none).
bool ReadLeaseIntact(int fd) { return ::fcntl(fd, F_GETLEASE) == F_RDLCK; }

void DropReadLease(int fd) { ::fcntl(fd, F_SETLEASE, F_UNLCK); }

}  // namespace quenvik::posix
