/*
 * Wraps list box and edit messages in typed calls. Changes go through SendMessage, so a bound
 * object's message table sees them before the default handling does. Some queries read the window
 * state directly instead; they bypass the tables and give a fixed answer when there is no window.
 */
#pragma once
// Control classes: thin faces over the control messages.
#include "platform/window/CWnd.h"

class CListBox : public CWnd
{
public:
    int AddString(LPCTSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return m_hWnd ? m_hWnd->items->GetCount() : 0; }
    // The whole line at `index` (shares the stored text); its length, or LB_ERR.
    int GetText(int index, CString& text) const;
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
    int GetTopIndex() const { return m_hWnd ? m_hWnd->topIndex : 0; }
    // An index of -1 clears the selection; the default handling then returns LB_ERR although it
    // succeeded.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetCurSel() const { return m_hWnd ? m_hWnd->curSel : LB_ERR; }
    int SetItemData(int index, LPARAM data)
    {
        return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), data));
    }
    LPARAM GetItemData(int index) { return SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)); }
};

class CEdit : public CWnd
{
public:
    // In the default handling the limit counts characters, not bytes, and 0 means no limit.
    void LimitText(int maxChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
};

class CButton : public CWnd
{
};
