#include "platform/window/CDC.h"

#include "platform/window/Backend.h"

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    if (!m_hWnd || !icon)
        return FALSE;
    AfxGetBackend().DrawIcon(m_hWnd, x, y, icon);
    return TRUE;
}
