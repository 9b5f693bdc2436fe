/*
 * Notes each request in the recording backend's public fields, then lets a test's callback answer
 * it or, where none is set, passes it to the inner backend. List boxes that the inner backend
 * leaves without a peer get one here, which forwards added lines to the watcher. These peers live
 * in a file-wide map from CreatePeers to DestroyPeers and refer to the backend that made them, so
 * that object must outlive their use.
 */
#include "tests/support/RecordingBackend.h"

#include "platform/headless/HeadlessBackend.h"
#include "platform/window/CDialog.h"

#include <map>
#include <memory>

namespace {

// A list box's peer: tells the backend's watcher what the list received.
class ListPeer : public IWindowPeer
{
public:
    ListPeer(CRecordingBackend& backend, WindowState& list) : m_backend(backend), m_list(list) { m_list.peer = this; }
    void Detach()
    {
        // Clears the pointer only while it is still this peer's, so a peer installed later is left
        // in place.
        if (m_list.peer == this)
            m_list.peer = nullptr;
    }

    void StateChanged(WindowState& list, StateChange what, int first, int count) override
    {
        // The watcher is read at each change, so one set or cleared after the list was made takes
        // effect at once.
        if (IListWatcher* watcher = m_backend.watcher; watcher && what == StateChange::ItemsAdded && list.visible)
            watcher->LinesAdded(list, first, count);
    }

private:
    CRecordingBackend& m_backend;
    WindowState& m_list;
};

// Kept apart from the backends, which tests reset by assigning a fresh one. A peer left by a list
// that another backend destroyed is replaced when a new list takes its address.
std::map<const WindowState*, std::unique_ptr<ListPeer>> g_listPeers;

}  // namespace

CRecordingBackend::CRecordingBackend(CBackend* inner) : m_pInner(inner) {}

// Resolved at each call, so a null inner backend follows whatever AfxGetHeadlessBackend returns
// then.
CBackend& CRecordingBackend::Inner() const { return m_pInner ? *m_pInner : AfxGetHeadlessBackend(); }

void CRecordingBackend::CreatePeers(CDialog& dialog)
{
    // The inner backend goes first: a list box it gave a peer keeps that one and is not watched.
    Inner().CreatePeers(dialog);
    for (const auto& control : dialog.m_hWnd->children)
        if (control->kind == ControlKind::ListBox && !control->peer)
            g_listPeers[control.get()] = std::make_unique<ListPeer>(*this, *control);
}

void CRecordingBackend::DestroyPeers(CDialog& dialog)
{
    for (const auto& control : dialog.m_hWnd->children) {
        auto it = g_listPeers.find(control.get());
        if (it != g_listPeers.end()) {
            // Detached before the erase, which would otherwise leave the list pointing at a
            // deleted peer.
            it->second->Detach();
            g_listPeers.erase(it);
        }
    }
    Inner().DestroyPeers(dialog);
}

void CRecordingBackend::RunModalLoop(CDialog& dialog)
{
    if (onModalLoop)
        onModalLoop(dialog);
    else
        Inner().RunModalLoop(dialog);
}

int CRecordingBackend::MessageBox(HWND owner, const CString& text, const CString& caption, UINT type)
{
    m_messages.push_back({text, caption, type});
    // The callback gets the stored record, so the box already counts in m_messages while it is
    // being answered.
    return onMessageBox ? onMessageBox(m_messages.back()) : Inner().MessageBox(owner, text, caption, type);
}

void CRecordingBackend::MessageBeep(UINT type)
{
    ++m_nBeeps;
    Inner().MessageBeep(type);
}

void CRecordingBackend::WaitCursorChanged(bool busy)
{
    m_bBusy = busy;
    ++m_nWaitCursorChanges;
    Inner().WaitCursorChanged(busy);
}

std::optional<CString> CRecordingBackend::BrowseForFolder(FolderBrowserSession& session)
{
    if (!onBrowseForFolder)
        return Inner().BrowseForFolder(session);
    // A scripted answer skips the inner backend, so the session is told here that it is
    // initialized, before the callback uses it.
    session.Initialized();
    return onBrowseForFolder(session);
}

std::optional<CString> CRecordingBackend::FileDialog(FileDialogRequest& request)
{
    // Copied before anyone answers, so the record holds the request as it was asked.
    m_fileDialogs.push_back(request);
    return onFileDialog ? onFileDialog(request) : Inner().FileDialog(request);
}

INT_PTR CRecordingBackend::PrintDialog(PRINTDLG& request)
{
    ++m_nPrintDialogs;
    m_bBusyDuringPrintDialog = m_bBusy;
    return onPrintDialog ? onPrintDialog(request) : Inner().PrintDialog(request);
}

void CRecordingBackend::DrawIcon(HWND window, int x, int y, HICON icon)
{
    m_drawnIcons.push_back({window, x, y, icon});
    Inner().DrawIcon(window, x, y, icon);
}

void CRecordingBackend::Announce(HWND window, const CString& text)
{
    m_announcements.push_back({window, text});
    Inner().Announce(window, text);
}

void CRecordingBackend::ShowHelp(const CString& path)
{
    m_helpShown.push_back(path);
    Inner().ShowHelp(path);
}

CRecordingBackend& TestBackend()
{
    static CRecordingBackend backend;
    return backend;
}
