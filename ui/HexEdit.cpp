/*
 * Lets typed hex digits and backspace through to the edit control and beeps at others.
 */
#include "ui/HexEdit.h"

BEGIN_MESSAGE_MAP(CHexEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

CHexEdit::CHexEdit() = default;
CHexEdit::~CHexEdit() = default;

void CHexEdit::OnChar(UINT nChar, UINT, UINT)
{
    // Backspace also arrives as a character; without its own test it would beep.
    const bool accepted = (nChar >= '0' && nChar <= '9') || (nChar >= 'a' && nChar <= 'f') ||
                          (nChar >= 'A' && nChar <= 'F') || nChar == '\b';
    if (accepted)
        Default();
    else
        MessageBeep(static_cast<UINT>(-1));
}
