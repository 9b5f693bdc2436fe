#pragma once
// Device contexts: what a window paints on. The backend draws on the window being painted;
// headless, the backend records what was drawn.
#include "platform/window/CWnd.h"

class CDC
{
public:
    explicit CDC(HWND window = nullptr) : m_hWnd(window) {}
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() { return this; }
    HWND GetWindow() const { return m_hWnd; }
    // Draws the icon's image with its top-left corner at (x, y), in client pixels.
    BOOL DrawIcon(int x, int y, HICON icon);

protected:
    HWND m_hWnd;
};

// Painting a window in answer to WM_PAINT.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* window) : CDC(window ? window->m_hWnd : nullptr) {}
};
