#include "platform/qt/QtBackend.h"

#include "platform/window/CDialog.h"
#include "platform/window/CWinApp.h"
#include "platform/window/Shell.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtAccessibleInterfaces.h"
#include "platform/qt/QtAnnouncement.h"
#include "platform/qt/QtFolderBrowser.h"
#include "platform/qt/QtInputGate.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtPrintDialog.h"
#include "platform/qt/QtProfileStore.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>

#include <algorithm>

CQtBackend::CQtBackend() : m_settings(std::make_unique<CQtProfileStore>()), m_inputGate(std::make_unique<QtInputGate>())
{
    qApp->installEventFilter(m_inputGate.get());
    QtInstallAccessibleInterfaces();
}

CQtBackend::~CQtBackend()
{
    if (qApp)
        qApp->removeEventFilter(m_inputGate.get());
}

QtDialogWindow* CQtBackend::WindowOf(HWND window)
{
    if (!window)
        return nullptr;
    return dynamic_cast<QtDialogWindow*>(window->Dialog()->peer);
}

void CQtBackend::CreatePeers(CDialog& dialog)
{
    // A dialog without an owner of its own belongs to the main window, as modal dialogs do.
    HWND owner = dialog.m_pParentWnd ? dialog.m_pParentWnd->m_hWnd : nullptr;
    if (CWnd* main = AfxGetMainWnd(); !owner && main && main != &dialog)
        owner = main->m_hWnd;
    m_windows.push_back(new QtDialogWindow(*this, *dialog.m_hWnd, WindowOf(owner)));
}

void CQtBackend::DestroyPeers(CDialog& dialog)
{
    QtDialogWindow* window = WindowOf(dialog.m_hWnd);
    if (!window)
        return;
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
    if (!dialog.IsEnded())
        loop.exec(QEventLoop::DialogExec);
    m_modalLoops.erase(&dialog);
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

CProfileStore& CQtBackend::ProfileStore() { return *m_settings; }

void CQtBackend::UpdateDisplay()
{
    if (m_sinceDisplayUpdate.isValid() && m_sinceDisplayUpdate.elapsed() < m_nDisplayIntervalMs)
        return;
    for (QtDialogWindow* window : m_windows)
        window->FlushLists();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceDisplayUpdate.start();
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
