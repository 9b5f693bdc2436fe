#pragma once
// The backend without a window system: it records the message boxes, beeps and wait-cursor
// changes, and a responder (set by tests or the command-line tool) answers what a person would.
#include "platform/headless/MemoryProfileStore.h"
#include "platform/window/Backend.h"

#include <functional>
#include <vector>

struct DrawnIcon
{
    HWND window;
    int x, y;
    HICON icon;
};

struct MessageBoxRecord
{
    CString text;
    CString caption;
    UINT type;
};

class CHeadlessBackend : public CBackend
{
public:
    void RunModalLoop(CDialog& dialog) override;
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override;
    void MessageBeep(UINT type) override;
    void WaitCursorChanged(bool busy) override;
    std::optional<CString> BrowseForFolder(FolderBrowserSession& session) override;
    CProfileStore& ProfileStore() override { return m_profile; }
    void DrawIcon(HWND window, int x, int y, HICON icon) override { m_drawnIcons.push_back({window, x, y, icon}); }

    // What a person would do; each is optional.
    std::function<int(const MessageBoxRecord&)> onMessageBox;                       // default: IDOK
    std::function<std::optional<CString>(FolderBrowserSession&)> onBrowseForFolder;  // default: cancel
    std::function<void(CDialog&)> onModalLoop;                                      // default: leave at once

    std::vector<MessageBoxRecord> m_messages;
    int m_nBeeps = 0;
    int m_nWaitCursorChanges = 0;
    std::vector<DrawnIcon> m_drawnIcons;
    bool m_bBusy = false;
    CMemoryProfileStore m_profile;
};

// The built-in backend, in use whenever no other is installed.
CHeadlessBackend& AfxGetHeadlessBackend();
