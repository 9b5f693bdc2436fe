#pragma once
// Device contexts. A CDC either paints a window (CPaintDC: the backend draws on the window being
// painted; headless, it records what was drawn) or owns an attached device context (a printer)
// and passes the drawing operations on to its device.
#include "platform/window/CFont.h"
#include "platform/window/CWnd.h"
#include "platform/window/DeviceContext.h"

class CDC
{
public:
    explicit CDC(HWND window = nullptr) : m_hWnd(window) {}
    // Deletes the attached device context.
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    HWND GetWindow() const { return m_hWnd; }
    // Draws the icon's image with its top-left corner at (x, y), in client pixels.
    BOOL DrawIcon(int x, int y, HICON icon);

    // Takes ownership of `dc`; FALSE without one or while another is attached.
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL DeleteDC();

    int SetMapMode(int mode);  // the previous mode; only MM_TEXT is known
    int GetDeviceCaps(int index) const;
    // Selects the font; the font selected before, or null when `font` is empty (nothing changes).
    CFont* SelectObject(CFont* font);
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    BOOL GetTextExtentPoint32(LPCTSTR text, int length, SIZE* size) const;
    POINT MoveTo(int x, int y);  // the previous position
    BOOL LineTo(int x, int y);
    UINT SetTextAlign(UINT flags);  // the previous alignment
    // Under TA_UPDATECP the text goes to the current position (x and y are ignored), which then
    // moves right by the width of the text.
    BOOL TextOut(int x, int y, LPCTSTR text, int length);
    int StartDoc(const DOCINFO* doc);
    int StartPage();
    int EndPage();
    int EndDoc();

    HDC m_hDC = nullptr;

protected:
    HWND m_hWnd;
    CFont m_deviceFont;  // stands for the device's own font, selected at first
    CFont* m_pSelectedFont = &m_deviceFont;
};

// Painting a window in answer to WM_PAINT.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* window) : CDC(window ? window->m_hWnd : nullptr) {}
};
