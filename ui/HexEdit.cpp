#include "ui/HexEdit.h"

BEGIN_MESSAGE_MAP(CHexEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

CHexEdit::CHexEdit() = default;
CHexEdit::~CHexEdit() = default;

void CHexEdit::OnChar(UINT nChar, UINT, UINT)
{
    const bool accepted = (nChar >= 0x30 && nChar <= 0x39)     // 0-9
                          || (nChar >= 0x61 && nChar <= 0x66)  // a-f
                          || (nChar >= 0x41 && nChar <= 0x46)  // A-F
                          || nChar == 0x08;                    // backspace
    if (accepted)
        Default();
    else
        MessageBeep(static_cast<UINT>(-1));
}
