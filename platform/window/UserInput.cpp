/*
 * Turns clicks, keys and selections into the messages and state changes a real dialog would see.
 * Button presses end in a WM_COMMAND to the parent, and the other keys reach the dialog or control
 * as messages. Tab and the arrows walk the dialog's children in template order to find the next
 * focus, passing over disabled or hidden ones. Marks and selections are updated before the program
 * is notified, so that a handler reads the new state.
 */
#include "platform/window/UserInput.h"

#include "platform/window/CWinApp.h"
#include "platform/window/CWnd.h"

namespace {
bool Usable(HWND w) { return w && w->enabled && w->visible; }

void Notify(HWND control, UINT code)
{
    // The id goes into the low word and the code into the high word, with the control's handle as
    // lParam.
    CWnd::AfxCallWindow(control->parent, WM_COMMAND, MAKEWPARAM(control->id, code), reinterpret_cast<LPARAM>(control));
}

bool IsPushButton(HWND w) { return w->kind == ControlKind::PushButton || w->kind == ControlKind::DefPushButton; }

// Tab stops at a control with WS_TABSTOP, and at the checked button of a group of radio buttons
// too: the way into the group from the keyboard, also when no other control of the group can
// take the focus (the arrows then walk the group).
bool IsTabStop(HWND w)
{
    return (w->style & WS_TABSTOP) || (w->kind == ControlKind::AutoRadioButton && w->check == BST_CHECKED);
}
}  // namespace

void AfxUserFocus(HWND window)
{
    if (Usable(window) && window->parent)
        CWnd::FromHandle(window)->SetFocus();
}

void AfxUserClickButton(HWND button)
{
    if (!Usable(button) || !button->parent)
        return;
    WindowState* dialog = button->parent;
    if (button->kind == ControlKind::AutoCheckBox) {
        CWnd::AfxCallWindow(button, BM_SETCHECK, button->check ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (button->kind == ControlKind::AutoRadioButton) {
        // The group runs from a control with WS_GROUP up to the next one.
        std::size_t start = 0, end = dialog->children.size(), at = 0;
        for (std::size_t i = 0; i < dialog->children.size(); ++i) {
            if (dialog->children[i].get() == button)
                at = i;
        }
        // Both scans start at the button: backwards including itself, since it may open the group,
        // and forwards from the one after it. With WS_GROUP on children 2 and 5, a click on child
        // 3 gives start 2 and end 5, so children 2 to 4 are looked at. Without any WS_GROUP the
        // whole dialog is one group.
        for (std::size_t i = at + 1; i-- > 0;)
            if (dialog->children[i]->style & WS_GROUP) {
                start = i;
                break;
            }
        for (std::size_t i = at + 1; i < dialog->children.size(); ++i)
            if (dialog->children[i]->style & WS_GROUP) {
                end = i;
                break;
            }
        for (std::size_t i = start; i < end; ++i) {
            HWND other = dialog->children[i].get();
            if (other->kind == ControlKind::AutoRadioButton)
                CWnd::AfxCallWindow(other, BM_SETCHECK, other == button ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    CWnd::FromHandle(button)->SetFocus();
    Notify(button, BN_CLICKED);
}

void AfxUserTypeChar(HWND window, UINT code)
{
    if (Usable(window))
        CWnd::AfxCallWindow(window, WM_CHAR, code, 1);
}

void AfxUserPressEnter(HWND dialog)
{
    HWND focus = dialog->focus;
    // A focused push button takes Enter even while it is disabled; the default button is then not
    // tried.
    if (focus && IsPushButton(focus)) {
        if (Usable(focus))
            Notify(focus, BN_CLICKED);
        return;
    }
    for (const auto& c : dialog->children)
        if (c->kind == ControlKind::DefPushButton) {
            if (Usable(c.get()))
                Notify(c.get(), BN_CLICKED);
            return;
        }
    // Without a default button the dialog still gets IDOK, with no control handle in lParam.
    CWnd::AfxCallWindow(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void AfxUserPressHelp(HWND dialog) { CWnd::AfxCallWindow(dialog, WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0); }

void AfxUserPressEscape(HWND dialog)
{
    CWnd::AfxCallWindow(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void AfxUserTab(HWND dialog, bool backwards)
{
    const auto& c = dialog->children;
    const std::size_t n = c.size();
    if (n == 0)
        return;
    // Without a focus the walk starts just outside the list. With 5 children, forwards from 4
    // makes the first step (4 + 1) % 5 = 0, and backwards from 0 makes it (0 + 5 - 1) % 5 = 4.
    std::size_t at = n - 1;
    for (std::size_t i = 0; i < n; ++i)
        if (c[i].get() == dialog->focus)
            at = i;
    if (!dialog->focus && backwards)
        at = 0;
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t i = backwards ? (at + n - step) % n : (at + step) % n;
        if (IsTabStop(c[i].get()) && Usable(c[i].get())) {
            CWnd::FromHandle(c[i].get())->SetFocus();
            return;
        }
    }
}

void AfxUserArrow(HWND dialog, bool backwards)
{
    const auto& c = dialog->children;
    const std::size_t n = c.size();
    std::size_t at = n;
    for (std::size_t i = 0; i < n; ++i)
        if (c[i].get() == dialog->focus)
            at = i;
    if (at == n)
        return;
    // The group runs from a control with WS_GROUP (or the first control) up to the next one.
    std::size_t start = at, end = at + 1;
    while (start > 0 && !(c[start]->style & WS_GROUP))
        --start;
    while (end < n && !(c[end]->style & WS_GROUP))
        ++end;
    const std::size_t size = end - start;
    // Stops short of size, so the focused control itself is not tried and a group of one does
    // nothing. Backwards from the first of three children at start 2: (0 + 3 - 1) % 3 = 2, which
    // is child 4.
    for (std::size_t step = 1; step < size; ++step) {
        const std::size_t i = start + (backwards ? (at - start + size - step) : (at - start + step)) % size;
        HWND next = c[i].get();
        if (!Usable(next) || next->kind == ControlKind::Static || next->kind == ControlKind::GroupBox)
            continue;
        if (next->kind == ControlKind::AutoRadioButton)
            AfxUserClickButton(next);
        else
            CWnd::FromHandle(next)->SetFocus();
        return;
    }
}

void AfxUserSystemCommand(HWND dialog, UINT command)
{
    CWnd::AfxCallWindow(dialog, WM_SYSCOMMAND, command, 0);
}

void AfxUserSelectLine(HWND list, int index)
{
    // An index of -1 is refused too, so a selection cannot be cleared through here.
    if (!Usable(list) || !list->items || index < 0 || index >= list->items->GetCount())
        return;
    list->curSel = index;
    list->Notify(StateChange::Selection);
    if (list->style & LBS_NOTIFY)
        Notify(list, LBN_SELCHANGE);
}
