/*
 * Reads a list line directly from the window state, without sending a message.
 */
#include "platform/window/Controls.h"

int CListBox::GetText(int index, CString& text) const
{
    if (!m_hWnd || index < 0 || index >= m_hWnd->items->GetCount())
        return LB_ERR;
    text = m_hWnd->items->GetAt(index);
    return text.GetLength();
}
