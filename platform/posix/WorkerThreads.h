#pragma once
// For threads that work beside the program's own: how many can run at once, starting them, and
// keeping signals to the program's thread.
#include <functional>
#include <thread>
#include <vector>

// The processors this process may run on (its affinity), at least 1.
int AfxUsableProcessorCount();
// Blocks every signal on the calling thread: signals are the program's thread's to handle.
void AfxKeepSignalsFromThisThread();
// Adds up to `count` threads running `work` to `threads`: as many as the system gives, since
// fewer only cost time.
void AfxStartWorkerThreads(std::vector<std::thread>& threads, int count, const std::function<void()>& work);
