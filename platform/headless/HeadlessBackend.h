#pragma once
// The backend without a window system: it records the message boxes, beeps, wait-cursor changes
// and announcements, a responder (set by tests or the command-line tool) answers what a person
// would, and a watcher sees the lines of a dialog's lists as a person would watch its window.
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

struct Announcement
{
    HWND window;
    CString text;
};

struct MessageBoxRecord
{
    CString text;
    CString caption;
    UINT type;
};

class IHeadlessWatcher
{
public:
    virtual ~IHeadlessWatcher() = default;
    // Lines `first` to `first + count - 1` were appended to the visible list box `list`.
    virtual void LinesAdded(const WindowState& list, int first, int count) = 0;
};

class CHeadlessBackend : public CBackend
{
public:
    void CreatePeers(CDialog& dialog) override;
    void DestroyPeers(CDialog& dialog) override;
    void RunModalLoop(CDialog& dialog) override;
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override;
    void MessageBeep(UINT type) override;
    void WaitCursorChanged(bool busy) override;
    std::optional<CString> BrowseForFolder(FolderBrowserSession& session) override;
    CProfileStore& ProfileStore() override { return m_profile; }
    INT_PTR PrintDialog(PRINTDLG& request) override;
    void DrawIcon(HWND window, int x, int y, HICON icon) override { m_drawnIcons.push_back({window, x, y, icon}); }
    void Announce(HWND window, const CString& text) override { m_announcements.push_back({window, text}); }
    CDesktopWindows* DesktopWindows() override { return m_pDesktopWindows; }
    void ShowHelp(const CString& path) override { m_helpShown.push_back(path); }

    // What a person would do; each is optional.
    std::function<int(const MessageBoxRecord&)> onMessageBox;                       // default: IDOK
    std::function<std::optional<CString>(FolderBrowserSession&)> onBrowseForFolder;  // default: cancel
    std::function<void(CDialog&)> onModalLoop;                                      // default: leave at once
    // Sees the list boxes of every dialog made while it is set (null: nobody watches).
    IHeadlessWatcher* watcher = nullptr;
    // Answers the Print dialog: IDOK with a device context in request.hDC, or a cancel.
    std::function<INT_PTR(PRINTDLG&)> onPrintDialog;                                // default: cancel

    std::vector<MessageBoxRecord> m_messages;
    int m_nBeeps = 0;
    int m_nWaitCursorChanges = 0;
    int m_nPrintDialogs = 0;
    bool m_bBusyDuringPrintDialog = false;  // the wait cursor was on when it opened
    std::vector<DrawnIcon> m_drawnIcons;
    std::vector<Announcement> m_announcements;  // what screen readers were given to speak
    bool m_bBusy = false;
    CMemoryProfileStore m_profile;
    CDesktopWindows* m_pDesktopWindows = nullptr;  // none: no other windows to be seen
    std::vector<CString> m_helpShown;              // help files asked for, in order
};

// The built-in backend, in use whenever no other is installed.
CHeadlessBackend& AfxGetHeadlessBackend();
