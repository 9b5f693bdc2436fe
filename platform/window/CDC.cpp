/*
 * Checks arguments and passes drawing on to one of two targets: icons go to the backend for the
 * window, everything else to the attached device context. Position, alignment and map mode are
 * stored in the device, while the selected font is remembered here. Without a device, the device
 * calls do nothing and return zero, null or, for the document calls, -1.
 */
#include "platform/window/CDC.h"

#include "platform/window/Backend.h"

CDC::~CDC() { DeleteDC(); }

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    if (!m_hWnd || !icon)
        return FALSE;
    AfxGetBackend().DrawIcon(m_hWnd, x, y, icon);
    return TRUE;
}

BOOL CDC::Attach(HDC dc)
{
    if (!dc || m_hDC)
        return FALSE;
    m_hDC = dc;
    // The new device starts with its own font as the selected one, whatever was selected on an
    // earlier device.
    m_pSelectedFont = &m_deviceFont;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_pSelectedFont = &m_deviceFont;
    return dc;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detach clears m_hDC before the delete, so a second call, such as the destructor's after an
    // explicit DeleteDC, finds nothing to free.
    delete Detach();
    return TRUE;
}

int CDC::SetMapMode(int mode)
{
    if (!m_hDC || mode != MM_TEXT)
        return 0;
    const int previous = m_hDC->m_mapMode;
    m_hDC->m_mapMode = mode;
    return previous;
}

int CDC::GetDeviceCaps(int index) const { return m_hDC ? m_hDC->GetDeviceCaps(index) : 0; }

CFont* CDC::SelectObject(CFont* font)
{
    if (!m_hDC || !font)
        return nullptr;
    // The placeholder m_deviceFont is translated to null for the device. This lets a caller
    // restore the first font by passing back the pointer that SelectObject returned.
    if (font == &m_deviceFont)
        m_hDC->SelectFont(nullptr);
    else if (font->m_hObject)
        m_hDC->SelectFont(&font->m_hObject->logFont);
    else
        return nullptr;
    CFont* previous = m_pSelectedFont;
    m_pSelectedFont = font;
    return previous;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (!m_hDC || !metrics)
        return FALSE;
    *metrics = m_hDC->GetTextMetrics();
    return TRUE;
}

BOOL CDC::GetTextExtentPoint32(LPCTSTR text, int length, SIZE* size) const
{
    if (!m_hDC || !text || length < 0 || !size)
        return FALSE;
    size->cx = m_hDC->TextWidth(text, length);
    size->cy = m_hDC->GetTextMetrics().tmHeight;
    return TRUE;
}

POINT CDC::MoveTo(int x, int y)
{
    if (!m_hDC)
        return {0, 0};
    const POINT previous = m_hDC->m_position;
    m_hDC->m_position = {x, y};
    return previous;
}

BOOL CDC::LineTo(int x, int y)
{
    if (!m_hDC)
        return FALSE;
    // The position holds what MoveTo, LineTo and TextOut put there: int coordinates.
    m_hDC->DrawLine(static_cast<int>(m_hDC->m_position.x), static_cast<int>(m_hDC->m_position.y), x, y);
    m_hDC->m_position = {x, y};
    return TRUE;
}

UINT CDC::SetTextAlign(UINT flags)
{
    if (!m_hDC)
        return 0;
    const UINT previous = m_hDC->m_textAlign;
    m_hDC->m_textAlign = flags;
    return previous;
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int length)
{
    if (!m_hDC || !text || length < 0)
        return FALSE;
    if (!(m_hDC->m_textAlign & TA_UPDATECP)) {
        m_hDC->DrawText(x, y, text, length);
        return TRUE;
    }
    // A reference into the device, so the advance persists for the next call: text 40 wide drawn
    // at x = 100 leaves the position at x = 140, with y unchanged.
    POINT& position = m_hDC->m_position;
    m_hDC->DrawText(static_cast<int>(position.x), static_cast<int>(position.y), text, length);
    position.x += m_hDC->TextWidth(text, length);
    return TRUE;
}

int CDC::StartDoc(const DOCINFO* doc) { return m_hDC && doc ? m_hDC->StartDoc(*doc) : -1; }
int CDC::StartPage() { return m_hDC ? m_hDC->StartPage() : -1; }
int CDC::EndPage() { return m_hDC ? m_hDC->EndPage() : -1; }
int CDC::EndDoc() { return m_hDC ? m_hDC->EndDoc() : -1; }
