#include "platform/core/LongWork.h"

namespace {
AfxLongWorkStepHandler g_handler = nullptr;
}

void AfxSetLongWorkStepHandler(AfxLongWorkStepHandler handler) { g_handler = handler; }

void AfxLongWorkStep()
{
    if (g_handler)
        g_handler();
}
