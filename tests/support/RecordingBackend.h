#pragma once
// The backend as the tests see it: a decorator over the program's backend (the headless one
// unless told otherwise) that records what the program asked of it — message boxes, beeps,
// wait-cursor changes, icons drawn, announcements, help shown, Print dialogs — answers what a
// test scripts in place of a person, and lets a watcher see the lines of a dialog's lists.
#include "platform/headless/MemoryProfileStore.h"
#include "platform/window/Backend.h"
#include "platform/window/CFileDialog.h"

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

class IListWatcher
{
public:
    virtual ~IListWatcher() = default;
    // Lines `first` to `first + count - 1` were appended to the visible list box `list`.
    virtual void LinesAdded(const WindowState& list, int first, int count) = 0;
};

class CRecordingBackend : public CBackend
{
public:
    // `inner` answers whatever the test does not (null: the headless backend).
    explicit CRecordingBackend(CBackend* inner = nullptr);

    void CreatePeers(CDialog& dialog) override;
    void DestroyPeers(CDialog& dialog) override;
    void RunModalLoop(CDialog& dialog) override;
    void EndModalLoop(CDialog& dialog) override { Inner().EndModalLoop(dialog); }
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override;
    void MessageBeep(UINT type) override;
    void WaitCursorChanged(bool busy) override;
    std::optional<CString> BrowseForFolder(FolderBrowserSession& session) override;
    CProfileStore& ProfileStore() override { return m_profile; }
    INT_PTR PrintDialog(PRINTDLG& request) override;
    std::optional<CString> FileDialog(FileDialogRequest& request) override;
    void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        Inner().PostMessage(window, message, wParam, lParam);
    }
    std::optional<LRESULT> SendToInstanceHolder(const COPYDATASTRUCT& data) override
    {
        return Inner().SendToInstanceHolder(data);
    }
    void UpdateDisplay() override { Inner().UpdateDisplay(); }
    bool StopRequested() const override
    {
        const bool stop = Inner().StopRequested();
        if (stop && onStopSeen)
            onStopSeen();
        return stop;
    }
    void DrawIcon(HWND window, int x, int y, HICON icon) override;
    void Announce(HWND window, const CString& text) override;
    CDesktopWindows* DesktopWindows() override { return m_pDesktopWindows ? m_pDesktopWindows : Inner().DesktopWindows(); }
    void InstanceLockFound(const CString& lockPath, bool heldHere) override { Inner().InstanceLockFound(lockPath, heldHere); }
    void ShowHelp(const CString& path) override;

    // What a person would do; each is optional, and the inner backend answers otherwise.
    std::function<int(const MessageBoxRecord&)> onMessageBox;
    std::function<std::optional<CString>(FolderBrowserSession&)> onBrowseForFolder;
    std::function<void(CDialog&)> onModalLoop;
    // Answers the Print dialog: IDOK with a device context in request.hDC, or a cancel.
    std::function<INT_PTR(PRINTDLG&)> onPrintDialog;
    // Answers the Open and Save As dialogs: the path chosen, or nothing for a cancel.
    std::function<std::optional<CString>(FileDialogRequest&)> onFileDialog;
    // Called each time long work finds that a stop was asked for (the stop is then under way).
    std::function<void()> onStopSeen;
    // Sees the list boxes of every dialog made while it is set (null: nobody watches).
    IListWatcher* watcher = nullptr;

    std::vector<MessageBoxRecord> m_messages;  // every message box shown or answered
    int m_nBeeps = 0;
    int m_nWaitCursorChanges = 0;
    int m_nPrintDialogs = 0;
    std::vector<FileDialogRequest> m_fileDialogs;  // every Open or Save As dialog asked for
    bool m_bBusyDuringPrintDialog = false;  // the wait cursor was on when it opened
    std::vector<DrawnIcon> m_drawnIcons;
    std::vector<Announcement> m_announcements;  // what screen readers were given to speak
    bool m_bBusy = false;
    CMemoryProfileStore m_profile;
    CDesktopWindows* m_pDesktopWindows = nullptr;  // none: the inner backend's
    std::vector<CString> m_helpShown;              // help files asked for, in order

private:
    CBackend& Inner() const;
    CBackend* m_pInner;
};

// The backend every test binary starts with (installed as the default by the tests' main).
CRecordingBackend& TestBackend();
