/*
 * Holds the program-wide window state: the backend in use, the stack of active dialogs and the
 * count of open modal boxes. An installed backend takes precedence over the default one. Naming
 * either also registers the long-work step, which updates the display and turns a stop request
 * into an exception.
 */
#include "platform/window/Backend.h"

#include "platform/core/CUserException.h"
#include "platform/core/LongWork.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
CBackend* g_backend = nullptr;
CBackend* g_defaultBackend = nullptr;
std::vector<HWND> g_activeDialogs;

// A step of long work, with a backend to show it.
void BackendLongWorkStep()
{
    CBackend& backend = AfxGetBackend();
    backend.UpdateDisplay();
    if (backend.StopRequested())
        AfxThrowUserException();
}
}  // namespace

CBackend& AfxGetBackend()
{
    if (g_backend)
        return *g_backend;
    if (g_defaultBackend)
        return *g_defaultBackend;
    // A program that forgot to name its backend at start-up: no window service can be answered.
    std::fputs("No backend was named at start-up (AfxSetDefaultBackend).\n", stderr);
    std::abort();
}

void AfxSetBackend(CBackend* backend)
{
    g_backend = backend;
    AfxSetLongWorkStepHandler(&BackendLongWorkStep);
}

void AfxSetDefaultBackend(CBackend* backend)
{
    g_defaultBackend = backend;
    AfxSetLongWorkStepHandler(&BackendLongWorkStep);
}

CBackend* AfxGetDefaultBackend() { return g_defaultBackend; }

void AfxPushActiveDialog(HWND dialog) { g_activeDialogs.push_back(dialog); }
void AfxPopActiveDialog(HWND dialog)
{
    // Searches from the innermost dialog and removes just that entry, so dialogs may close out of
    // order; an unknown window changes nothing. `std::next(it).base()` is the forward iterator to
    // the element `it` refers to.
    auto it = std::find(g_activeDialogs.rbegin(), g_activeDialogs.rend(), dialog);
    if (it != g_activeDialogs.rend())
        g_activeDialogs.erase(std::next(it).base());
}
HWND AfxGetActiveDialogWindow() { return g_activeDialogs.empty() ? nullptr : g_activeDialogs.back(); }

namespace {
int g_nModalBoxes = 0;
}  // namespace

// A count rather than a flag, so closing an inner box leaves the outer one reported as open.
CModalBoxScope::CModalBoxScope() { ++g_nModalBoxes; }
CModalBoxScope::~CModalBoxScope() { --g_nModalBoxes; }
bool AfxIsModalBoxOpen() { return g_nModalBoxes > 0; }

BOOL MessageBeep(UINT type)
{
    AfxGetBackend().MessageBeep(type);
    return TRUE;
}
