/*
 * Carries out the layer's window requests with Qt widgets. CreatePeers makes a dialog's window,
 * RunModalLoop shows it and waits in a nested event loop until EndModalLoop leaves that loop, and
 * DestroyPeers takes the window away; WindowOf finds it again from a handle at each step.
 * m_windows holds the living windows in order of creation, for display updates, stop requests and
 * the instance server. InstanceLockFound settles whether this process serves other starts or asks
 * the holder, and SendToInstanceHolder and DesktopWindows go by the socket path it stores.
 */
#include "platform/qt/QtBackend.h"
#include "platform/core/MessageCatalogue.h"

#include "platform/window/CDialog.h"
#include "platform/window/CWinApp.h"
#include "platform/window/Shell.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtAccessibleInterfaces.h"
#include "platform/qt/QtAnnouncement.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtFolderBrowser.h"
#include "platform/qt/QtHelpWindow.h"
#include "platform/qt/QtInstanceServer.h"
#include "platform/qt/QtInputGate.h"
#include "platform/qt/QtLostWindowWatch.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtPrintDialog.h"
#include "platform/qt/QtProfileStore.h"
#include "platform/posix/InstanceChannel.h"
#include "platform/window/InstanceChannelWindows.h"
#include "platform/x11/X11DesktopWindows.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

CQtBackend::CQtBackend() : m_settings(std::make_unique<CQtProfileStore>()), m_inputGate(std::make_unique<QtInputGate>())
{
    qApp->installEventFilter(m_inputGate.get());
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_lostWindowWatch = std::make_unique<QtLostWindowWatch>();
        qApp->installNativeEventFilter(m_lostWindowWatch.get());
    }
    QtInstallAccessibleInterfaces();
}

CQtBackend::~CQtBackend()
{
    // qApp is null once the application object is gone, and then there is nothing left to remove
    // the filters from.
    if (qApp) {
        qApp->removeEventFilter(m_inputGate.get());
        if (m_lostWindowWatch)
            qApp->removeNativeEventFilter(m_lostWindowWatch.get());
    }
}

QtDialogWindow* CQtBackend::WindowOf(HWND window)
{
    if (!window)
        return nullptr;
    // A control's handle leads to its dialog's window. The cast gives null for a dialog without a
    // peer, so callers must expect null for a valid handle too.
    return dynamic_cast<QtDialogWindow*>(window->Dialog()->peer);
}

void CQtBackend::CreatePeers(CDialog& dialog)
{
    // A dialog without an owner of its own belongs to the main window, as modal dialogs do.
    HWND owner = dialog.m_pParentWnd ? dialog.m_pParentWnd->m_hWnd : nullptr;
    // The main window may be the very dialog being created; without the last test it would be
    // looked up as its own owner.
    if (CWnd* main = AfxGetMainWnd(); !owner && main && main != &dialog)
        owner = main->m_hWnd;
    // Appending keeps the list in order of creation, which the instance server reads backwards as
    // front to back.
    m_windows.push_back(new QtDialogWindow(*this, *dialog.m_hWnd, WindowOf(owner)));
}

void CQtBackend::DestroyPeers(CDialog& dialog)
{
    QtDialogWindow* window = WindowOf(dialog.m_hWnd);
    if (!window)
        return;
    // Off the list first, so that UpdateDisplay and StopRequested no longer reach a window that
    // may live on until deleteLater takes effect.
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    window->Detach();
    window->hide();
    // Not while one of its own handlers is still on the stack.
    if (window->IsHandlingInput())
        window->deleteLater();
    else
        delete window;
}

void CQtBackend::RunModalLoop(CDialog& dialog)
{
    QtDialogWindow* window = WindowOf(dialog.m_hWnd);
    if (!window || dialog.IsEnded())
        return;
    // Like a modal dialog, an owned one keeps its owner from input while it runs.
    window->setWindowModality(window->parentWidget() ? Qt::WindowModal : Qt::NonModal);
    window->ShowAndActivate();
    QEventLoop loop;
    m_modalLoops[&dialog] = &loop;
    // Asked again because showing the window can run code that ends the dialog. EndModalLoop's
    // exit() has no effect on a loop that is not running yet, so exec() would then wait for an end
    // that has already happened.
    if (!dialog.IsEnded())
        loop.exec(QEventLoop::DialogExec);
    m_modalLoops.erase(&dialog);
    // Looked up anew: the peer may have been destroyed while the loop ran, and the old pointer
    // would dangle.
    if ((window = WindowOf(dialog.m_hWnd))) {
        QWidget* owner = window->parentWidget();
        window->hide();
        if (owner && owner->isVisible())
            owner->activateWindow();
    }
}

void CQtBackend::EndModalLoop(CDialog& dialog)
{
    auto it = m_modalLoops.find(&dialog);
    // A dialog whose loop is not registered needs nothing here, as RunModalLoop checks IsEnded
    // itself. exit() only marks the loop; it returns once the handlers and inner loops above it on
    // the stack have finished.
    if (it != m_modalLoops.end())
        it->second->exit();
}

int CQtBackend::MessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    return ShowQtMessageBox(WindowOf(owner), text, caption, type);
}

void CQtBackend::MessageBeep(UINT)
{
    QApplication::beep();
}

void CQtBackend::WaitCursorChanged(bool busy)
{
    // Qt stacks override cursors, so each busy call needs its own matching call with false before
    // the normal cursor is back.
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

std::optional<CString> CQtBackend::BrowseForFolder(FolderBrowserSession& session)
{
    return RunQtFolderBrowser(session, WindowOf(session.Request().hwndOwner));
}

INT_PTR CQtBackend::PrintDialog(PRINTDLG& request) { return RunQtPrintDialog(request, WindowOf(request.hwndOwner)); }

std::optional<CString> CQtBackend::FileDialog(FileDialogRequest& request)
{
    return RunQtFileDialog(request, WindowOf(request.owner));
}

void CQtBackend::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window can be deleted before the timer fires; as the timer's context it then cancels the
    // call. The parameters travel as bare values, so whatever lParam points to must live until the
    // message is handled.
    QPointer<QtDialogWindow> peer = WindowOf(window);
    if (!peer)
        return;  // no window on screen that could take it
    // Handled as input is: a command that a posted message starts (a path handed over, the
    // command line's) keeps other input out until it ends, and can be stopped as a clicked one.
    QTimer::singleShot(0, peer, [peer, message, wParam, lParam] {
        if (HWND state = peer->State())
            peer->Route([state, message, wParam, lParam] { CWnd::AfxCallWindow(state, message, wParam, lParam); });
    });
}

std::optional<LRESULT> CQtBackend::SendToInstanceHolder(const COPYDATASTRUCT& data)
{
    if (m_strInstanceSocket.IsEmpty())
        return std::nullopt;
    std::string answer;
    // Copied by length, so zero bytes inside the data survive.
    const std::string bytes(static_cast<const char*>(data.lpData), data.cbData);
    if (!AfxAskInstanceChannel(m_strInstanceSocket, AfxCopyDataRequest(data.dwData, bytes), &answer))
        return std::nullopt;
    return AfxCopyDataAnswer(answer);
}

CProfileStore& CQtBackend::ProfileStore() { return *m_settings; }

void CQtBackend::UpdateDisplay()
{
    // The timer is invalid before the first update, so that one goes through at once. With an
    // interval of 50, a call 30 ms after the last update returns here and one after 60 ms goes on;
    // with 0 no call is held back.
    if (m_sinceDisplayUpdate.isValid() && m_sinceDisplayUpdate.elapsed() < m_nDisplayIntervalMs)
        return;
    // Before the events are processed, so that the repaint already shows the new lines.
    for (QtDialogWindow* window : m_windows)
        window->FlushLists();
    // User input too: left in the window system's queue it would be carried out after the
    // command, long after the person gave it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Started after the work, so that a slow repaint does not use up the interval before the
    // command gets on.
    m_sinceDisplayUpdate.start();
}

bool CQtBackend::StopRequested() const
{
    return std::any_of(m_windows.begin(), m_windows.end(), [](const QtDialogWindow* w) { return w->IsStopRequested(); });
}

void CQtBackend::DrawIcon(HWND window, int x, int y, HICON icon)
{
    if (QtDialogWindow* dialog = WindowOf(window))
        dialog->DrawIcon(x, y, icon);
}

void CQtBackend::Announce(HWND window, const CString& text)
{
    if (QtDialogWindow* dialog = WindowOf(window))
        QtAnnouncement::Of(*dialog).Say(QString::fromUtf8(text.GetString(), text.GetLength()));
}

CDesktopWindows* CQtBackend::DesktopWindows()
{
    // Made on first need and kept. While none can be made the result is null and the next call
    // tries again: on xcb when the display does not open, elsewhere when no other process holds
    // the lock.
    if (!m_desktopWindows) {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            auto x11 = std::make_unique<CX11DesktopWindows>();
            if (x11->IsOpen())
                m_desktopWindows = std::move(x11);
        } else if (!m_strInstanceSocket.IsEmpty()) {
            m_desktopWindows = std::make_unique<CInstanceChannelWindows>(m_strInstanceSocket);
        }
    }
    return m_desktopWindows.get();
}

void CQtBackend::InstanceLockFound(const CString& lockPath, bool heldHere)
{
    const CString socket = AfxInstanceSocketPath(lockPath);
    if (!heldHere) {
        // Set only when another process holds the lock, so an empty path also means that there is
        // no holder to ask.
        m_strInstanceSocket = socket;
        return;
    }
    // Front to back: the innermost dialog (a message box's owner, say) first.
    m_instanceServer = std::make_unique<QtInstanceServer>(
        QString::fromUtf8(socket.GetString()),
        [this] {
            std::vector<QWidget*> windows;
            for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
                if ((*it)->isVisible())
                    windows.push_back(*it);
            return windows;
        },
        [](UINT_PTR kind, const std::string& bytes) -> LRESULT {
            // Another process's bytes, for the main window to judge; none yet, nobody takes them.
            CWnd* main = AfxGetMainWnd();
            if (!main || !main->m_hWnd)
                return 0;
            // The structure only points into the received bytes, which is enough because the main
            // window handles the message before this call returns.
            const COPYDATASTRUCT data{kind, static_cast<DWORD>(bytes.size()), bytes.data()};
            return CWnd::AfxCallWindow(main->m_hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        });
}

void CQtBackend::ShowHelp(const CString& path)
{
    if (!m_helpWindow)
        m_helpWindow = std::make_unique<QtHelpWindow>();
    // The help window is kept between calls, so a manual that fails to open leaves it as it was,
    // shown or not.
    if (!m_helpWindow->Open(QString::fromUtf8(path.GetString()))) {
        CString text;
        text.Format(AfxTranslate("The help file %s cannot be opened."), path.GetString());
        // Through whichever backend is installed, which may stand in front of this one.
        const CModalBoxScope box;
        AfxGetBackend().MessageBox(AfxGetActiveDialogWindow(), text, AfxGetAppName(), MB_OK | MB_ICONSTOP);
        return;
    }
    // Taken anew at each opening, so the icon follows the main window's; with no main window on
    // screen the previous one stays.
    if (QtDialogWindow* main = WindowOf(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr))
        m_helpWindow->setWindowIcon(main->windowIcon());
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}
