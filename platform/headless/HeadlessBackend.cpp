#include "platform/headless/HeadlessBackend.h"

CHeadlessBackend& AfxGetHeadlessBackend()
{
    static CHeadlessBackend headless;
    return headless;
}

void CHeadlessBackend::RunModalLoop(CDialog& dialog)
{
    if (onModalLoop)
        onModalLoop(dialog);
}

int CHeadlessBackend::MessageBox(HWND, const CString& text, const CString& caption, UINT type)
{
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
    session.Initialized();
    return onBrowseForFolder ? onBrowseForFolder(session) : std::nullopt;
}
