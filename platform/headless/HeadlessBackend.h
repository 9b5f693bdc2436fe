#pragma once
// The backend without a window system, where nobody is there to answer: a message box is answered
// with OK, the folder browser and the Print dialog with a cancel, a modal loop ends at once, and
// settings live in memory. The window program answers with it before its window system is up and
// after it has gone; the tests decorate it to record and script what a person would see and do.
#include "platform/headless/MemoryProfileStore.h"
#include "platform/window/Backend.h"

class CHeadlessBackend : public CBackend
{
public:
    void RunModalLoop(CDialog&) override {}
    int MessageBox(HWND, const CString&, const CString&, UINT) override { return IDOK; }
    void MessageBeep(UINT) override {}
    void WaitCursorChanged(bool) override {}
    std::optional<CString> BrowseForFolder(FolderBrowserSession& session) override;
    CProfileStore& ProfileStore() override { return m_profile; }

private:
    CMemoryProfileStore m_profile;
};

// The built-in backend, in use whenever no other is installed.
CHeadlessBackend& AfxGetHeadlessBackend();
