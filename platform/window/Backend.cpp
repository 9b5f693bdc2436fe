#include "platform/window/Backend.h"

#include "platform/window/CDialog.h"
#include "platform/window/CWinApp.h"
#include "platform/core/CUserException.h"
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

namespace {
CBackend* g_backend = nullptr;
std::vector<HWND> g_activeDialogs;
}

CBackend& AfxGetBackend() { return g_backend ? *g_backend : AfxGetHeadlessBackend(); }
void AfxSetBackend(CBackend* backend) { g_backend = backend; }

void AfxPushActiveDialog(HWND dialog) { g_activeDialogs.push_back(dialog); }
void AfxPopActiveDialog(HWND dialog)
{
    auto it = std::find(g_activeDialogs.rbegin(), g_activeDialogs.rend(), dialog);
    if (it != g_activeDialogs.rend())
        g_activeDialogs.erase(std::next(it).base());
}
HWND AfxGetActiveDialogWindow() { return g_activeDialogs.empty() ? nullptr : g_activeDialogs.back(); }

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    return AfxGetBackend().MessageBox(AfxGetActiveDialogWindow(), CString(text), CString(AfxGetAppName()), type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(stringId);
    return AfxMessageBox(text, type, helpId);
}

BOOL MessageBeep(UINT type)
{
    AfxGetBackend().MessageBeep(type);
    return TRUE;
}

void AfxLongWorkStep()
{
    CBackend& backend = AfxGetBackend();
    backend.UpdateDisplay();
    if (backend.StopRequested())
        AfxThrowUserException();
}
