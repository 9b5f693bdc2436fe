#pragma once
// A test that writes, from this process, to a file this process reads under a read lease: the
// break's SIGIO must reach a thread whose handler can run while the writer waits. A thread
// blocked in a system call of its own (the writer in its open or truncate) may never run it in
// time: ThreadSanitizer holds a signal back until the thread it hit leaves the call, and the
// kernel then lets the writer go only after the lease-break time (45 s by default). So writers
// block SIGIO, and the kernel gives it to another thread.
#include <functional>

// Blocks SIGIO on the calling thread (for a thread that writes and does nothing else).
void BlockLeaseBreakSignal();
// Runs `write` on a thread of its own that blocks SIGIO, and waits for it.
void RunAsAnotherWriter(const std::function<void()>& write);
