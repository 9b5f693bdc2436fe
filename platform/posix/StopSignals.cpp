#include "platform/posix/StopSignals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
// A pipe that becomes readable with the first stop signal: a wait for an output watches it, so a
// signal that came just before the wait began ends it too.
int g_stopPipe[2] = {-1, -1};

// Async-signal-safe: a lock-free compare-and-swap and a write to a non-blocking pipe. The swap
// keeps the first signal also where two threads take one each at once.
extern "C" void NoteStopSignal(int signal)
{
    int none = 0;
    if (!__atomic_compare_exchange_n(&g_stopSignal, &none, signal, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        return;
    if (g_stopPipe[1] >= 0) {
        const int savedErrno = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &byte, 1);
        errno = savedErrno;
    }
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t StopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kStopSignals)
        sigaddset(&set, signal);
    return set;
}

// Waits until `fd` takes bytes: TRUE when it does (or has an error for the write to report),
// FALSE when a stop signal is noted first; after a stop, only a look without waiting.
bool WaitUntilWritable(int fd)
{
    for (;;) {
        pollfd watched[2] = {{fd, POLLOUT, 0}, {g_stopPipe[0], POLLIN, 0}};
        const bool bStopped = g_stopSignal != 0 || g_stopPipe[0] < 0;
        const int ready = ::poll(watched, bStopped ? 1 : 2, bStopped && g_stopSignal ? 0 : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return true;  // the write says what is wrong
        if (watched[0].revents != 0)
            return true;
        if (bStopped || watched[1].revents != 0)
            return false;
    }
}
}  // namespace

void AfxInstallStopSignals()
{
    if (g_stopPipe[0] < 0 && ::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_stopPipe[0] = g_stopPipe[1] = -1;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &NoteStopSignal;
    // One handler at a time: signals that wait together are noted in the order they are taken
    // (the lowest number first), not the last one taken first in a handler nested on the others.
    action.sa_mask = StopSignalSet();
    // Interrupted reads are restarted: the flag is seen before the next chunk either way. Writes
    // to an output that may wait for a reader wait in AfxWriteUnlessStopped, which a stop ends.
    action.sa_flags = SA_RESTART;
    for (int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
}

int AfxStopSignal() { return g_stopSignal; }

const char* AfxStopSignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGPIPE:
        return "SIGPIPE";
    default:
        return signal ? "a signal" : nullptr;
    }
}

bool AfxWriteUnlessStopped(int fd, const char* data, std::size_t size)
{
    struct stat st;
    // A regular file takes every byte at once; a pipe, socket or terminal that has room for some
    // takes PIPE_BUF bytes without waiting, so a write never waits beyond what poll saw.
    const bool bMayWait = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
    while (size > 0) {
        if (bMayWait && !WaitUntilWritable(fd)) {
            errno = EINTR;
            return false;
        }
        const ssize_t n = ::write(fd, data, bMayWait ? std::min<std::size_t>(size, PIPE_BUF) : size);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                if (g_stopSignal == 0)
                    continue;
                errno = EINTR;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AfxRunUnlessStopped(const std::function<void()>& step)
{
    const sigset_t stopSignals = StopSignalSet();
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, &before);
    const bool bRun = g_stopSignal == 0;
    if (bRun) {
        try {
            step();
        } catch (...) {
            ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
            throw;
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return bRun;
}
