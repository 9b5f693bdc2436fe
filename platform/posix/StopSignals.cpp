#include "platform/posix/StopSignals.h"

#include <csignal>
#include <cstring>

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;

// Async-signal-safe: one store to a sig_atomic_t.
extern "C" void NoteStopSignal(int signal)
{
    if (g_stopSignal == 0)
        g_stopSignal = signal;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
}  // namespace

void AfxInstallStopSignals()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads are restarted: the flag is seen before the next chunk either way.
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
