/*
 * Passes a step on to one process-wide handler, unless the calling thread has set its own skip
 * flag, which then stays set.
 */
#include "platform/core/LongWork.h"

namespace {
AfxLongWorkStepHandler g_handler = nullptr;
thread_local bool t_skipSteps = false;
}

void AfxSetLongWorkStepHandler(AfxLongWorkStepHandler handler) { g_handler = handler; }

void AfxLongWorkStep()
{
    if (g_handler && !t_skipSteps)
        g_handler();
}

void AfxSkipLongWorkStepsOnThisThread() { t_skipSteps = true; }
