#pragma once
// Logical fonts. A font object keeps the description it was made from; a device picks the
// nearest real font when the font is selected into a device context.
#include "platform/window/Gdi.h"

struct FontObject
{
    LOGFONT logFont;
};
typedef FontObject* HFONT;

class CFont
{
public:
    CFont() = default;
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // FALSE (and the font stays empty) without a description or when the font already exists.
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    BOOL DeleteObject();
    HFONT GetSafeHandle() const { return m_hObject; }
    operator HFONT() const { return m_hObject; }

    HFONT m_hObject = nullptr;
};
