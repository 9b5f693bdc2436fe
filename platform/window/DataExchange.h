#pragma once
// Moving values between a dialog's controls and its members.
#include "platform/core/CString.h"

class CWnd;

class CDataExchange
{
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;  // TRUE: controls -> members
    CWnd* m_pDlgWnd;
    HWND PrepareCtrl(int id) const;
};

// Binds `control` to the dialog's control `id` (on the first exchange only), so its message
// table sees that control's messages.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// The tick of a check box as 0 or 1.
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
