/*
 * Keeps SIGIO away from writing threads through the per-thread signal mask.
 */
#include "tests/support/AnotherWriter.h"

#include <csignal>
#include <pthread.h>
#include <thread>

void BlockLeaseBreakSignal()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGIO);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void RunAsAnotherWriter(const std::function<void()>& write)
{
    // Joining at once keeps the by-reference captures valid.
    std::thread([&] {
        BlockLeaseBreakSignal();
        write();
    }).join();
}
