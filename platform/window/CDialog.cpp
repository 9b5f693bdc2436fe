/*
 * Turns a dialog template into a tree of window states and runs the dialog's life on it. Create
 * builds the tree, registers it as the active dialog, lets the backend make its widgets and then
 * sends WM_INITDIALOG. DoModal adds the backend's loop, which EndDialog ends after storing the
 * result, and then destroys the window. DestroyWindow undoes these steps while the state still
 * exists, and frees it last.
 */
#include "platform/window/CDialog.h"

#include "platform/window/Backend.h"
#include "platform/window/CWinApp.h"
#include "platform/resources/Resources.h"

#include <stdexcept>

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() { DestroyWindow(); }

namespace {
std::unique_ptr<WindowState> BuildWindow(const DialogTemplate& t)
{
    auto dialog = std::make_unique<WindowState>();
    dialog->kind = ControlKind::Dialog;
    dialog->id = t.id;
    dialog->style = t.style;
    dialog->text = AfxResourceText(t.caption);
    dialog->cx = t.cx;
    dialog->cy = t.cy;
    dialog->dialogTemplate = &t;
    // Headless pixel size, for the average 8-point sans-serif font (6 × 13 pixel base units).
    dialog->clientWidth = t.cx * 6 / 4;
    // Integer division drops fractions: a template of 200 × 100 units gives 300 × 162 pixels.
    dialog->clientHeight = t.cy * 13 / 8;
    for (int i = 0; i < t.controlCount; ++i) {
        const ControlTemplate& c = t.controls[i];
        auto w = std::make_unique<WindowState>();
        w->kind = c.kind;
        w->id = c.id;
        w->style = c.style;
        w->text = c.text ? AfxResourceText(c.text) : "";
        w->x = c.x;
        w->y = c.y;
        w->cx = c.cx;
        w->cy = c.cy;
        w->anchor = c.anchor;
        w->enabled = (c.style & WS_DISABLED) == 0;
        w->visible = (c.style & WS_VISIBLE) != 0;
        // A plain back pointer; the parent owns the child through `children`, so it outlives this
        // link.
        w->parent = dialog.get();
        if (c.kind == ControlKind::ListBox)
            w->items = std::make_unique<ListBoxItems>((c.style & LBS_SORT) != 0);
        dialog->children.push_back(std::move(w));
    }
    return dialog;
}
}  // namespace

HWND AfxFirstTabStop(HWND dialog)
{
    for (const auto& c : dialog->children)
        if ((c->style & WS_TABSTOP) && c->enabled && c->visible)
            return c.get();
    return nullptr;
}

BOOL CDialog::Create()
{
    if (m_window)
        return FALSE;
    const DialogTemplate* t = AfxFindDialogTemplate(m_nIDTemplate);
    if (!t)
        throw std::runtime_error("dialog template missing from the program's resources");
    m_window = BuildWindow(*t);
    m_hWnd = m_window.get();
    m_hWnd->object = this;
    // Reset before WM_INITDIALOG is sent, so that an EndDialog called during initialisation is not
    // overwritten.
    m_bEnded = false;
    m_nModalResult = IDCANCEL;
    AfxPushActiveDialog(m_hWnd);
    AfxGetBackend().CreatePeers(*this);
    AfxCallWindow(m_hWnd, WM_INITDIALOG, 0, 0);
    return TRUE;
}

void CDialog::DestroyWindow()
{
    if (!m_window)
        return;
    AfxGetBackend().DestroyPeers(*this);
    AfxPopActiveDialog(m_hWnd);
    // Control objects can outlive the window states they point to, so their handles are cleared
    // before the states are freed.
    for (auto& child : m_window->children)
        if (child->object)
            child->object->m_hWnd = nullptr;
    AfxForgetWindow(m_hWnd);
    m_hWnd = nullptr;
    m_window.reset();
    // The main window is gone: the application no longer has one.
    if (CWinApp* app = AfxGetApp(); app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

INT_PTR CDialog::DoModal()
{
    Create();
    // Initialisation may already have ended the dialog; the loop is then skipped and the stored
    // result returned.
    if (!m_bEnded)
        AfxGetBackend().RunModalLoop(*this);
    const int result = m_nModalResult;
    DestroyWindow();
    return result;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_bEnded = true;
    AfxGetBackend().EndModalLoop(*this);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // The controls are read while the window still exists, since DoModal destroys it once the loop
    // ends.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCmdMsg(UINT id, UINT code)
{
    if (CWnd::OnCmdMsg(id, code))
        return TRUE;
    // Controls' notifications stay with the dialog; commands (menu and accelerator numbers below
    // the system commands) are the application's too.
    const bool isCommand = code == 0 && id >= 0x8000 && id < 0xF000;
    // With code 0, id 0x8000 goes on to the application; id 0xF000, or 0x8000 with another code,
    // returns FALSE here.
    return isCommand ? AfxGetApp()->OnCmdMsg(id, code) : FALSE;
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_INITDIALOG) {
        *result = OnInitDialog();
        // OnInitDialog returns FALSE to keep a focus it has set itself; the handle is checked
        // because it may also have destroyed the window.
        if (*result && m_hWnd) {
            if (HWND first = AfxFirstTabStop(m_hWnd))
                FromHandle(first)->SetFocus();
        }
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}
