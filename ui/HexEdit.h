#pragma once
// The Expected CRC field: lets the user type hexadecimal digits and backspace, nothing else.
#include "platform/Afx.h"

class CHexEdit : public CEdit
{
public:
    CHexEdit();
    ~CHexEdit() override;

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
