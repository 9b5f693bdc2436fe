#pragma once
// The device behind a device context handle (HDC): a printer, a PDF file, or a recording. The
// state of the context (current position, text alignment, mapping mode) is the same for every
// device and lives here; a device answers queries, measures and draws.
#include "platform/window/Gdi.h"

class DeviceContext
{
public:
    virtual ~DeviceContext() = default;
    DeviceContext() = default;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    virtual int GetDeviceCaps(int index) = 0;
    // The font that text is measured and drawn in from now on; null: the device's own font.
    virtual void SelectFont(const LOGFONT* font) = 0;
    virtual TEXTMETRIC GetTextMetrics() = 0;
    // Width of `length` bytes of UTF-8 text: the sum of the advances of its characters, so that
    // a text measures what drawing it character by character moves on.
    virtual int TextWidth(const char* text, int length) = 0;
    // Draws text with its top-left corner at (x, y).
    virtual void DrawText(int x, int y, const char* text, int length) = 0;
    // A line with the one-unit pen, the end point left out.
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // Print jobs and pages: a negative result means failure.
    virtual int StartDoc(const DOCINFO& doc) = 0;
    virtual int StartPage() = 0;
    virtual int EndPage() = 0;
    virtual int EndDoc() = 0;

    POINT m_position{0, 0};  // the current position
    UINT m_textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int m_mapMode = MM_TEXT;
};
