#pragma once
// For threads that work beside the program's own: how many can run at once, and keeping
// signals to the program's thread.

// The processors this process may run on (its affinity), at least 1.
int AfxUsableProcessorCount();
// Blocks every signal on the calling thread: signals are the program's thread's to handle.
void AfxKeepSignalsFromThisThread();
