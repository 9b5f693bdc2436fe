/*
 * Routes the layer's user-interface requests to one replaceable backend, falling back to a
 * headless one while none is set. A message box goes through AfxMessageBox, which takes its owner
 * from the top of a stack of dialog windows and returns the backend's answer. The headless backend
 * records what it is asked and lets optional responders answer. The backend pointer and the dialog
 * stack are shared globals without a lock.
 */
#include "platform/Backend.h"

#include "platform/CDialog.h"
#include "platform/CWinApp.h"

#include <algorithm>

namespace {
CBackend* g_backend = nullptr;
std::vector<HWND> g_activeDialogs;
}

CHeadlessBackend& AfxGetHeadlessBackend()
{
    // Built on the first call, so it also works from another file's static initialiser.
    static CHeadlessBackend headless;
    return headless;
}

CBackend& AfxGetBackend() { return g_backend ? *g_backend : AfxGetHeadlessBackend(); }
void AfxSetBackend(CBackend* backend) { g_backend = backend; }

void AfxPushActiveDialog(HWND dialog) { g_activeDialogs.push_back(dialog); }
void AfxPopActiveDialog(HWND dialog)
{
    // Searching from the back removes the innermost entry if a window was pushed twice; an unknown
    // window changes nothing.
    auto it = std::find(g_activeDialogs.rbegin(), g_activeDialogs.rend(), dialog);
    // A reverse iterator's base() lies one past its element: with A, B, C and B found, it.base()
    // is C and next(it).base() is B.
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

// ---- memory profile store ---------------------------------------------------------------

std::optional<CString> CMemoryProfileStore::Read(const CString& registryKey, const CString& profileName,
                                                 const CString& section, const CString& entry)
{
    auto it = m_values.find(registryKey + "\\" + profileName + "\\" + section + "\\" + entry);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

bool CMemoryProfileStore::Write(const CString& registryKey, const CString& profileName, const CString& section,
                                const CString& entry, const CString& value)
{
    // A simulated failure leaves the stored values untouched.
    if (m_bFailWrites)
        return false;
    m_values[registryKey + "\\" + profileName + "\\" + section + "\\" + entry] = value;
    return true;
}

// ---- headless backend -------------------------------------------------------------------

void CHeadlessBackend::RunModalLoop(CDialog& dialog)
{
    if (onModalLoop)
        onModalLoop(dialog);
}

int CHeadlessBackend::MessageBox(HWND, const CString& text, const CString& caption, UINT type)
{
    // Recorded before the responder runs, so the box is listed whatever the answer.
    m_messages.push_back({text, caption, type});
    return onMessageBox ? onMessageBox(m_messages.back()) : IDOK;
}

void CHeadlessBackend::MessageBeep(UINT) { ++m_nBeeps; }

void CHeadlessBackend::WaitCursorChanged(bool busy)
{
    m_bBusy = busy;
    ++m_nWaitCursorChanges;
}

std::optional<CString> CHeadlessBackend::BrowseForFolder(FolderBrowserSession& session)
{
    // Runs before the responder, so the program's initial callback has happened even on a cancel.
    session.Initialized();
    return onBrowseForFolder ? onBrowseForFolder(session) : std::nullopt;
}
