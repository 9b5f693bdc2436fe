#include "platform/window/Shell.h"

#include "platform/window/Backend.h"
#include "platform/window/CWnd.h"
#include "platform/window/HandlerExceptions.h"

#include <cstring>

namespace {

class Session : public FolderBrowserSession
{
public:
    explicit Session(BROWSEINFOA& request) : m_request(request)
    {
        m_window.kind = ControlKind::FolderBrowser;
        m_window.text = request.lpszTitle ? request.lpszTitle : "";
    }
    const BROWSEINFOA& Request() const override { return m_request; }
    HWND Window() const override { return const_cast<WindowState*>(&m_window); }
    void Initialized() override { Call(BFFM_INITIALIZED, 0); }
    void SelectionChanged(const char* path) override
    {
        ITEMIDLIST item{CString(path), path != nullptr};
        Call(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(&item));
    }

private:
    void Call(UINT event, LPARAM argument)
    {
        // The program's callback runs outside any window's dispatch: what it lets escape is
        // reported here, so that it never reaches the backend's event loop.
        if (m_request.lpfn)
            AfxCallGuarded([&] { m_request.lpfn(&m_window, event, argument, m_request.lParam); });
    }
    BROWSEINFOA& m_request;
    WindowState m_window;
};

struct ShellAllocator final : IMalloc
{
    void Free(void* block) override { delete static_cast<ITEMIDLIST*>(block); }
    unsigned long Release() override { return 1; }
};

}  // namespace

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* request)
{
    Session session(*request);
    const CModalBoxScope box;
    std::optional<CString> chosen = AfxGetBackend().BrowseForFolder(session);
    if (!chosen)
        return nullptr;
    return new ITEMIDLIST{*chosen, !chosen->IsEmpty()};
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, LPTSTR path)
{
    if (!path)
        return FALSE;
    // A path that does not fit is refused, never cut: a cut path would name another folder.
    if (!item || !item->hasPath || item->path.GetLength() >= MAX_PATH) {
        path[0] = 0;
        return FALSE;
    }
    std::memcpy(path, item->path.GetString(), static_cast<std::size_t>(item->path.GetLength()) + 1);
    return TRUE;
}

HRESULT SHGetMalloc(IMalloc** allocator)
{
    static ShellAllocator shellAllocator;
    *allocator = &shellAllocator;
    return S_OK;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && window->kind == ControlKind::FolderBrowser) {
        // The browser's own messages: the backend's peer mirrors the state into its widgets.
        if (message == BFFM_SETSELECTIONA) {
            window->browserSelection = reinterpret_cast<const char*>(lParam);
            window->Notify(StateChange::Selection);
            return 0;
        }
        if (message == BFFM_SETSTATUSTEXTA) {
            window->browserStatus = reinterpret_cast<const char*>(lParam);
            window->Notify(StateChange::Text);
            return 0;
        }
    }
    return CWnd::AfxCallWindow(window, message, wParam, lParam);
}
