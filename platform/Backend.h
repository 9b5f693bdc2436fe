#pragma once
// The window system behind the layer. Without one, a headless backend answers: it records the
// message boxes, beeps and wait-cursor changes, and a responder (set by tests or the
// command-line tool) answers what a person would.
#include "platform/CString.h"
#include "platform/WindowState.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class CDialog;
struct BROWSEINFOA;
struct ITEMIDLIST;

// The folder browser as a service: the layer runs the callbacks; the backend shows the chooser.
class FolderBrowserSession
{
public:
    virtual ~FolderBrowserSession() = default;
    virtual const BROWSEINFOA& Request() const = 0;
    // The browser's window (its selection and status line live in its state).
    virtual HWND Window() const = 0;
    // The browser window is ready (runs the program's BFFM_INITIALIZED callback).
    virtual void Initialized() = 0;
    // The user selected `path`, or a virtual item without a path when null.
    virtual void SelectionChanged(const char* path) = 0;
};

// Texts stored per user, by section and entry (the profile store).
class CProfileStore
{
public:
    virtual ~CProfileStore() = default;
    // `registryKey` is the organisation ("Quenvik"), `profileName` the application name.
    virtual std::optional<CString> Read(const CString& registryKey, const CString& profileName,
                                        const CString& section, const CString& entry) = 0;
    virtual bool Write(const CString& registryKey, const CString& profileName, const CString& section,
                       const CString& entry, const CString& value) = 0;
};

class CBackend
{
public:
    virtual ~CBackend() = default;

    // Widgets for a dialog's windows, made after its state exists and before WM_INITDIALOG.
    virtual void CreatePeers(CDialog& /*dialog*/) {}
    virtual void DestroyPeers(CDialog& /*dialog*/) {}
    // Runs until the dialog's EndDialog; returns at once when nobody can answer.
    virtual void RunModalLoop(CDialog& dialog) = 0;
    virtual void EndModalLoop(CDialog& /*dialog*/) {}

    virtual int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) = 0;
    virtual void MessageBeep(UINT type) = 0;
    virtual void WaitCursorChanged(bool busy) = 0;
    // Shows the folder chooser (calling session.Initialized() once it is up). The path chosen,
    // an empty text for a virtual item without a path, or nothing on cancel.
    virtual std::optional<CString> BrowseForFolder(FolderBrowserSession& session) = 0;
    virtual CProfileStore& ProfileStore() = 0;
    // Lets the screen catch up during a long synchronous command; input stays blocked.
    virtual void UpdateDisplay() {}
    // Draws an icon on `window` while it paints (CPaintDC).
    virtual void DrawIcon(HWND /*window*/, int /*x*/, int /*y*/, HICON /*icon*/) {}
};

// Profile store kept in memory (headless runs and tests).
class CMemoryProfileStore : public CProfileStore
{
public:
    std::optional<CString> Read(const CString& registryKey, const CString& profileName, const CString& section,
                                const CString& entry) override;
    bool Write(const CString& registryKey, const CString& profileName, const CString& section, const CString& entry,
               const CString& value) override;
    bool m_bFailWrites = false;
    std::map<CString, CString> m_values;  // "key\\profile\\section\\entry" -> value
};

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

CBackend& AfxGetBackend();
// Installs a backend (null: back to the built-in headless one). The caller keeps ownership.
void AfxSetBackend(CBackend* backend);
CHeadlessBackend& AfxGetHeadlessBackend();

// The dialogs whose windows exist, innermost last; message boxes belong to the innermost.
void AfxPushActiveDialog(HWND dialog);
void AfxPopActiveDialog(HWND dialog);
HWND AfxGetActiveDialogWindow();

// Shows `text` in a message box titled with the application's name; with no icon in `type`,
// the exclamation icon is added.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
BOOL MessageBeep(UINT type);
