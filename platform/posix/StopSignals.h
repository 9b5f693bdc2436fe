#pragma once
// Signals that ask a program to stop (SIGINT, SIGTERM, SIGHUP and SIGPIPE, a reader gone) are
// only noted: the handler sets a flag, which long work checks at its next step, so the program
// ends by unwinding as usual and writes what it has.
void AfxInstallStopSignals();
// The first stop signal received, or 0.
int AfxStopSignal();
// Its name ("SIGINT"), or null for 0.
const char* AfxStopSignalName(int signal);
