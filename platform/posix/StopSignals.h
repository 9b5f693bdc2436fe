#pragma once
// Signals that ask a program to stop (SIGINT, SIGTERM, SIGHUP and SIGPIPE, a reader gone) are
// only noted: the handler sets a flag, which long work checks at its next step, so the program
// ends by unwinding as usual and writes what it has. The first signal noted is the one that
// counts; later ones change nothing.
#include <cstddef>
#include <functional>

void AfxInstallStopSignals();
// The first stop signal received, or 0.
int AfxStopSignal();
// Its name ("SIGINT"), or null for 0.
const char* AfxStopSignalName(int signal);

// Writes `size` bytes to descriptor `fd` (standard output or error) unless a stop signal ends the
// wait for a reader: a pipe or terminal that takes nothing blocks no longer than until the
// next stop signal, and once one is noted only what the output takes at once is written. FALSE
// when not every byte was written: errno is EINTR when a stop signal ended the write, else the
// write's error (EPIPE, ENOSPC, ...).
bool AfxWriteUnlessStopped(int fd, const char* data, std::size_t size);

// Runs `step` with the stop signals held back on this thread, unless one was noted already:
// FALSE then, and `step` not run. A signal that comes while `step` runs is noted after it.
bool AfxRunUnlessStopped(const std::function<void()>& step);
