#pragma once
// The layer's window system on Qt 6 widgets: dialogs from templates, modal loops, message
// boxes, beeps, the wait cursor, the folder browser and the settings store.
#include "platform/window/Backend.h"

#include <QElapsedTimer>

#include <map>
#include <memory>
#include <vector>

class CQtProfileStore;
class CDesktopWindows;
class QtInstanceServer;
class QEventLoop;
class QtHelpWindow;
class QtLostWindowWatch;
class QWidget;
class QtDialogWindow;
class QtInputGate;

class CQtBackend : public CBackend
{
public:
    // Needs the QApplication to exist.
    CQtBackend();
    ~CQtBackend() override;

    void CreatePeers(CDialog& dialog) override;
    void DestroyPeers(CDialog& dialog) override;
    void RunModalLoop(CDialog& dialog) override;
    void EndModalLoop(CDialog& dialog) override;
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override;
    void MessageBeep(UINT type) override;
    void WaitCursorChanged(bool busy) override;
    std::optional<CString> BrowseForFolder(FolderBrowserSession& session) override;
    CProfileStore& ProfileStore() override;
    INT_PTR PrintDialog(PRINTDLG& request) override;
    std::optional<CString> FileDialog(FileDialogRequest& request) override;
    // Through Qt's event queue, to a window that still exists then.
    void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Over the instance channel, to the lock holder's main window.
    std::optional<LRESULT> SendToInstanceHolder(const COPYDATASTRUCT& data) override;
    // At most every few dozen milliseconds: list views catch up, the screen is repainted and
    // the input that arrived meanwhile is seen (and dropped by the input gate).
    void UpdateDisplay() override;
    bool StopRequested() const override;
    void DrawIcon(HWND window, int x, int y, HICON icon) override;
    void Announce(HWND window, const CString& text) override;
    // On X11 (the xcb platform) the display's windows; elsewhere the lock holder's, asked over
    // the instance channel.
    CDesktopWindows* DesktopWindows() override;
    // The holder serves the instance channel; another start remembers where to ask.
    void InstanceLockFound(const CString& lockPath, bool heldHere) override;
    // The help window with the manual, or a stop message when the manual cannot be read.
    void ShowHelp(const CString& path) override;
    QtHelpWindow* HelpWindow() const { return m_helpWindow.get(); }

    // The dialog window of `window` (a dialog or one of its controls), if it is on screen.
    static QtDialogWindow* WindowOf(HWND window);

    // How often the screen catches up during a long command (0: after every change).
    void SetDisplayUpdateInterval(int milliseconds) { m_nDisplayIntervalMs = milliseconds; }

private:
    std::unique_ptr<CQtProfileStore> m_settings;
    std::unique_ptr<QtInputGate> m_inputGate;
    std::unique_ptr<QtLostWindowWatch> m_lostWindowWatch;  // on X11 only
    std::unique_ptr<CDesktopWindows> m_desktopWindows;
    CString m_strInstanceSocket;  // where the lock holder serves, when another process holds it
    std::unique_ptr<QtInstanceServer> m_instanceServer;
    std::unique_ptr<QtHelpWindow> m_helpWindow;
    std::map<CDialog*, QEventLoop*> m_modalLoops;
    std::vector<QtDialogWindow*> m_windows;
    QElapsedTimer m_sinceDisplayUpdate;
    int m_nDisplayIntervalMs = 50;
};
