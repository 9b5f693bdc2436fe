/*
 * Answers questions about output streams from their descriptors; one terminal width is kept
 * between calls until a signal marks it stale.
 */
#include "platform/posix/Terminal.h"

#include <csignal>
#include <cstring>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_resized = 0;

extern "C" void NoteResize(int) { g_resized = 1; }

// The width is asked once and again only after SIGWINCH, not at every progress line.
int g_columns = -1;
}  // namespace

bool AfxIsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

int AfxTerminalColumns(std::FILE* stream)
{
    static const bool bWatching = [] {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = &NoteResize;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        return ::sigaction(SIGWINCH, &action, nullptr) == 0;
    }();
    if (g_columns < 0 || g_resized || !bWatching) {
        // Cleared before the size is asked: a resize that comes in between sets it again, so the
        // next call asks once more.
        g_resized = 0;
        winsize size{};
        // A failure stores 0, not -1, so a stream without a terminal is not asked again at each
        // call.
        g_columns = ::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    }
    return g_columns;
}

std::vector<CFileIdentity> AfxFilesOfStandardOutputs()
{
    std::vector<CFileIdentity> files;
    for (int fd : {1, 2}) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            files.emplace_back(st);
    }
    return files;
}
