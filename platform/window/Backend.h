#pragma once
// The window system behind the layer: the services a backend offers. While a long synchronous
// command runs (AfxLongWorkStep, platform/core/LongWork.h), the backend keeps the screen current
// and says when the user has asked to stop.
#include "platform/core/CString.h"
#include "platform/window/WindowState.h"

#include <optional>
#include <vector>

class CDesktopWindows;
class CDialog;
struct PRINTDLG;
struct FileDialogRequest;
struct COPYDATASTRUCT;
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
    // Shows the Print dialog for `request` (its flags say what is offered). IDOK when the user
    // confirms; for a print dialog, request.hDC is then the chosen printer's device context,
    // owned by the caller. Without a window system nobody answers: IDCANCEL.
    virtual INT_PTR PrintDialog(PRINTDLG& /*request*/) { return IDCANCEL; }
    // Shows the Open or Save As dialog (platform/window/CFileDialog.h): the full path chosen,
    // with request.nFilterIndex set to the file type chosen, or nothing on cancel. Without a
    // window system nobody answers.
    virtual std::optional<CString> FileDialog(FileDialogRequest& /*request*/) { return std::nullopt; }
    // Delivers `message` to `window` once the current message and those before it are handled
    // (PostMessage). Without an event loop it is delivered at once.
    virtual void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Lets the screen catch up during a long synchronous command, at most every few dozen
    // milliseconds. What a person does meanwhile is dropped, except asking to stop (Escape, the
    // OK button) or to close the window: either stops the command's long work (StopRequested),
    // and a close is carried out once the command has ended.
    virtual void UpdateDisplay() {}
    virtual bool StopRequested() const { return false; }
    // Draws an icon on `window` while it paints (CPaintDC).
    virtual void DrawIcon(HWND /*window*/, int /*x*/, int /*y*/, HICON /*icon*/) {}
    // Has screen readers speak `text`, news of `window` (NotifyWinEvent, WinEvent.h).
    virtual void Announce(HWND /*window*/, const CString& /*text*/) {}
    // The top-level windows of the desktop, when the backend can see them.
    virtual CDesktopWindows* DesktopWindows() { return nullptr; }
    // The program's instance lock (a named mutex) at `lockPath` was taken by this process
    // (heldHere) or is held by another: the backend may serve its windows to later starts, or
    // ask the holder for its windows (platform/posix/InstanceChannel.h).
    virtual void InstanceLockFound(const CString& /*lockPath*/, bool /*heldHere*/) {}
    // Hands `data` to the program's main window in the process that holds the instance lock
    // (WM_COPYDATA there); its answer, or nothing when nobody answers.
    virtual std::optional<LRESULT> SendToInstanceHolder(const COPYDATASTRUCT& /*data*/) { return std::nullopt; }
    // Shows the program's manual (the help file at `path`) in a help window.
    virtual void ShowHelp(const CString& /*path*/) {}
};

CBackend& AfxGetBackend();
// Installs a backend (null: back to the default one). The caller keeps ownership.
void AfxSetBackend(CBackend* backend);
// The backend that answers while none is installed. The program names it at start-up, before
// anything asks for a window service: the headless backend (platform/headless), which a window
// system's backend then replaces while it runs. The caller keeps ownership.
void AfxSetDefaultBackend(CBackend* backend);
// The backend named so, or null while none is.
CBackend* AfxGetDefaultBackend();

// The dialogs whose windows exist, innermost last; message boxes belong to the innermost.
void AfxPushActiveDialog(HWND dialog);
void AfxPopActiveDialog(HWND dialog);
HWND AfxGetActiveDialogWindow();

// A message box or common dialog (Open, Save As, folder, print) open while it lives. Such a box
// runs a loop of its own, in which messages meant for the window behind it are still handled.
class CModalBoxScope
{
public:
    CModalBoxScope();
    ~CModalBoxScope();
    CModalBoxScope(const CModalBoxScope&) = delete;
    CModalBoxScope& operator=(const CModalBoxScope&) = delete;
};
// True while any such box is open.
bool AfxIsModalBoxOpen();

BOOL MessageBeep(UINT type);
// Queues `message` for `window` (CBackend::PostMessage; defined with CWnd, which delivers it).
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
