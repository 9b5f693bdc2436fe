/*
 * Counts the usable processors, starts workers and masks signals, the last for the calling thread
 * alone.
 */
#include "platform/posix/WorkerThreads.h"

#include <algorithm>
#include <csignal>
#include <pthread.h>
#include <sched.h>
#include <new>
#include <system_error>
#include <thread>

int AfxUsableProcessorCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency gives 0 when it cannot tell, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

void AfxKeepSignalsFromThisThread()
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

void AfxStartWorkerThreads(std::vector<std::thread>& threads, int count, const std::function<void()>& work)
{
    for (int i = 0; i < count; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            // Threads already started stay in `threads` for the caller to join, perhaps none.
            return;
        } catch (const std::bad_alloc&) {
            return;
        }
    }
}
