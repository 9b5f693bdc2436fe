/*
 * Dispatches messages to window objects and builds the window calls on top of that. A message
 * enters through AfxCallWindow, goes to the bound object's WindowProc, is looked up in the message
 * tables by OnWndMsg and, when nothing takes it, reaches DefWindowProc, where the window's peer
 * comes before AfxDefaultWindowProc. A window without a bound object goes straight to
 * AfxDefaultWindowProc. The stack t_messages records the messages in progress, so that Default can
 * repeat the innermost one. Text, focus and enabled state live in the WindowState behind m_hWnd,
 * not in the CWnd.
 */
#include "platform/window/CWnd.h"

#include "platform/window/Backend.h"
#include "platform/window/HandlerExceptions.h"
#include "platform/window/CMenu.h"
#include "platform/window/DataExchange.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {
struct CurrentMessage
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// A stack, since a handler may send further messages before its own is done; each thread has its
// own.
thread_local std::vector<CurrentMessage> t_messages;

// Objects the layer keeps for windows that the program has not bound to an object of its own.
std::map<HWND, std::unique_ptr<CWnd>>& PermanentObjects()
{
    static std::map<HWND, std::unique_ptr<CWnd>> objects;
    return objects;
}

int g_waitCursorDepth = 0;
}  // namespace

// ---- command targets --------------------------------------------------------------------

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root table holds just the terminator, and its null base link ends a walk up the tables.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, {}}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code)
{
    // The walk goes from the object's own table to its base tables and stops at the first match;
    // ids match over an inclusive range.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e)
            if (e->nMessage == WM_COMMAND && e->nCode == code && id >= e->nID && id <= e->nLastID) {
                (this->*e->pfn.pfn_vv)();
                return TRUE;
            }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    // Waits nest: the backend hears only of the first begin and the last end.
    if (g_waitCursorDepth++ == 0)
        AfxGetBackend().WaitCursorChanged(true);
}
void CCmdTarget::EndWaitCursor()
{
    // An end without a begin is ignored, so the depth can't fall below zero.
    if (g_waitCursorDepth > 0 && --g_waitCursorDepth == 0)
        AfxGetBackend().WaitCursorChanged(false);
}

// A temporary target will do, because the depth is global and not kept in the object.
CWaitCursor::CWaitCursor() { CCmdTarget().BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { CCmdTarget().EndWaitCursor(); }
int AfxGetWaitCursorDepth() { return g_waitCursorDepth; }

// ---- windows ----------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Unbinds the window only if it is still bound to this object. The window state is read here,
    // so it must outlive the object.
    if (m_hWnd && m_hWnd->object == this)
        m_hWnd->object = nullptr;
}

CWnd* CWnd::FromHandle(HWND window)
{
    if (!window)
        return nullptr;
    if (window->object)
        return window->object;
    // The kept object isn't stored in window->object, so messages still bypass it. Repeated calls
    // return the same object until AfxForgetWindow drops it.
    auto& slot = PermanentObjects()[window];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = window;
    }
    return slot.get();
}

void AfxForgetWindow(HWND window)
{
    // Must run while the window state still exists: destroying a kept object reads through its
    // m_hWnd, and the children are found through the window.
    PermanentObjects().erase(window);
    for (auto& child : window->children)
        AfxForgetWindow(child.get());
}

LRESULT CWnd::AfxCallWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window)
        return 0;
    t_messages.push_back({window, message, wParam, lParam});
    // Pops on every way out, and only after the catch block has run, so the stack keeps matching
    // the nested calls.
    struct Pop
    {
        ~Pop() { t_messages.pop_back(); }
    } pop;
    try {
        if (CWnd* object = window->object)
            return object->WindowProc(message, wParam, lParam);
        return AfxDefaultWindowProc(window, message, wParam, lParam);
    } catch (...) {
        // Stops the exception at the innermost window call; the sender just sees a result of 0.
        AfxReportHandlerException(std::current_exception());
        return 0;
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return AfxCallWindow(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Applies the innermost message to this object, so it is meant for the object whose handler is
    // running; outside any message it does nothing.
    if (t_messages.empty())
        return 0;
    const CurrentMessage m = t_messages.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (m_hWnd && m_hWnd->peer && m_hWnd->peer->DefaultHandling(*m_hWnd, message, wParam, lParam, &result))
        return result;
    return AfxDefaultWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)); }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Commands are matched by id and notification code, not by message number; the result stays
    // the 0 that WindowProc set.
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != message)
                continue;
            switch (e->nSig) {
            case AfxSig_vv:
                (this->*e->pfn.pfn_vv)();
                break;
            case AfxSig_vwl:
                (this->*e->pfn.pfn_vwl)(static_cast<UINT>(wParam), lParam);
                break;
            case AfxSig_hv:
                *result = reinterpret_cast<LRESULT>((this->*e->pfn.pfn_hv)());
                break;
            case AfxSig_vwww:
                (this->*e->pfn.pfn_vwww)(static_cast<UINT>(wParam), LOWORD(static_cast<WPARAM>(lParam)),
                                         HIWORD(static_cast<WPARAM>(lParam)));
                break;
            case AfxSig_lwl:
                *result = (this->*e->pfn.pfn_lwl)(wParam, lParam);
                break;
            case AfxSig_end:
                break;
            }
            // The first matching entry ends the search, so a handler that also wants the default
            // handling must call Default itself.
            return TRUE;
        }
    return FALSE;
}

void CWnd::SetWindowText(LPCTSTR text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")); }

void CWnd::GetWindowText(CString& text) const
{
    text = m_hWnd ? m_hWnd->text : CString();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    const BOOL wasDisabled = !m_hWnd->enabled;
    if (m_hWnd->enabled != (enable != FALSE)) {
        m_hWnd->enabled = enable != FALSE;
        m_hWnd->Notify(StateChange::Enabled);
    }
    return wasDisabled;
}

CWnd* CWnd::SetFocus()
{
    WindowState* dialog = m_hWnd->Dialog();
    // The focus is recorded once, in the dialog's state; when nothing had it before, FromHandle
    // turns the null into a null result.
    WindowState* previous = dialog->focus;
    if (previous != m_hWnd) {
        dialog->focus = m_hWnd;
        dialog->Notify(StateChange::Focus);
    }
    return FromHandle(previous);
}

CWnd* CWnd::GetDlgItem(int id) const { return m_hWnd ? FromHandle(m_hWnd->Child(static_cast<UINT>(id))) : nullptr; }

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    // With ids 10 to 12 and checkId 11, button 11 is checked while 10 and 12 are cleared; a
    // checkId outside the range clears the whole group.
    for (const auto& child : m_hWnd->children)
        if (static_cast<int>(child->id) >= firstId && static_cast<int>(child->id) <= lastId)
            AfxCallWindow(child.get(), BM_SETCHECK, static_cast<int>(child->id) == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    HWND child = m_hWnd->Child(static_cast<UINT>(id));
    return child ? static_cast<UINT>(AfxCallWindow(child, BM_GETCHECK, 0, 0)) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    if (HWND child = m_hWnd->Child(static_cast<UINT>(id)))
        AfxCallWindow(child, BM_SETCHECK, check, 0);
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::IsIconic() const { return m_hWnd && m_hWnd->iconic; }

void CWnd::GetClientRect(CRect* rect) const
{
    *rect = CRect{0, 0, m_hWnd->clientWidth, m_hWnd->clientHeight};
}

CMenu* CWnd::GetSystemMenu(BOOL)
{
    // Only a window without a parent has a system menu; it is made on the first request and then
    // kept by the window state.
    if (!m_hWnd || m_hWnd->parent)
        return nullptr;
    if (!m_hWnd->systemMenuObject)
        m_hWnd->systemMenuObject = std::make_shared<CMenu>(m_hWnd);
    return m_hWnd->systemMenuObject.get();
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

int GetSystemMetrics(int index) { return (index == SM_CXICON || index == SM_CYICON) ? 32 : 0; }

void CBackend::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Delivers at once instead of queueing, so the handler has already run when the poster goes
    // on.
    CWnd::AfxCallWindow(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window)
        return FALSE;
    AfxGetBackend().PostMessage(window, message, wParam, lParam);
    return TRUE;
}
