/*
 * Moves values between controls and members in the direction m_bSaveAndValidate gives. Controls
 * are looked up through PrepareCtrl, which throws rather than returning null, so the exchange
 * functions use the handle without a check.
 */
#include "platform/window/DataExchange.h"

#include "platform/window/CWnd.h"

#include <stdexcept>

HWND CDataExchange::PrepareCtrl(int id) const
{
    HWND control = m_pDlgWnd->m_hWnd ? m_pDlgWnd->m_hWnd->Child(static_cast<UINT>(id)) : nullptr;
    if (!control)
        throw std::logic_error("data exchange with a control the dialog does not have");
    return control;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    HWND window = dx->PrepareCtrl(id);
    // Both links are needed: calls on the object go out through m_hWnd, and messages to the window
    // find the object through window->object.
    control.m_hWnd = window;
    window->object = &control;
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND window = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(CWnd::AfxCallWindow(window, BM_GETCHECK, 0, 0));
    else
        CWnd::AfxCallWindow(window, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND window = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = window->text;
    else
        CWnd::AfxCallWindow(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.GetString()));
}
