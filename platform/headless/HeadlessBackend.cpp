#include "platform/headless/HeadlessBackend.h"

#include "platform/window/CDialog.h"
#include "platform/window/CPrintDialog.h"

#include <map>
#include <memory>

namespace {
// A list box's peer: tells the backend's watcher what the list received.
class ListPeer : public IWindowPeer
{
public:
    ListPeer(CHeadlessBackend& backend, WindowState& list) : m_backend(backend), m_list(list) { m_list.peer = this; }
    void Detach()
    {
        if (m_list.peer == this)
            m_list.peer = nullptr;
    }

    void StateChanged(WindowState& list, StateChange what, int first, int count) override
    {
        IHeadlessWatcher* watcher = m_backend.watcher;
        if (watcher && what == StateChange::ItemsAdded && list.visible)
            watcher->LinesAdded(list, first, count);
    }

private:
    CHeadlessBackend& m_backend;
    WindowState& m_list;
};

// Kept apart from the backends, which tests reset by assigning a fresh one. A peer left by a list
// that another backend destroyed is replaced when a new list takes its address.
std::map<const WindowState*, std::unique_ptr<ListPeer>> g_listPeers;
}  // namespace

void CHeadlessBackend::CreatePeers(CDialog& dialog)
{
    for (const auto& control : dialog.m_hWnd->children)
        if (control->kind == ControlKind::ListBox && !control->peer)
            g_listPeers[control.get()] = std::make_unique<ListPeer>(*this, *control);
}

void CHeadlessBackend::DestroyPeers(CDialog& dialog)
{
    for (const auto& control : dialog.m_hWnd->children) {
        auto it = g_listPeers.find(control.get());
        if (it != g_listPeers.end()) {
            it->second->Detach();
            g_listPeers.erase(it);
        }
    }
}

CHeadlessBackend& AfxGetHeadlessBackend()
{
    static CHeadlessBackend headless;
    return headless;
}

void CHeadlessBackend::RunModalLoop(CDialog& dialog)
{
    if (onModalLoop)
        onModalLoop(dialog);
}

int CHeadlessBackend::MessageBox(HWND, const CString& text, const CString& caption, UINT type)
{
    m_messages.push_back({text, caption, type});
    return onMessageBox ? onMessageBox(m_messages.back()) : IDOK;
}

void CHeadlessBackend::MessageBeep(UINT) { ++m_nBeeps; }

void CHeadlessBackend::WaitCursorChanged(bool busy)
{
    m_bBusy = busy;
    ++m_nWaitCursorChanges;
}

std::optional<CString> CHeadlessBackend::BrowseForFolder(FolderBrowserSession& session)
{
    session.Initialized();
    return onBrowseForFolder ? onBrowseForFolder(session) : std::nullopt;
}

INT_PTR CHeadlessBackend::PrintDialog(PRINTDLG& request)
{
    ++m_nPrintDialogs;
    m_bBusyDuringPrintDialog = m_bBusy;
    return onPrintDialog ? onPrintDialog(request) : IDCANCEL;
}
