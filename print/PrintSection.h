#pragma once
// One region of a printed page (header, body or footer): where it lies, its line height and
// lines per page, the cursor of the text being printed, and the region's three fonts.
#include "platform/Afx.h"

class CPrintSection
{
public:
    int m_nOriginX = 0;       // left edge, relative to the left margin
    int m_nOriginY = 0;       // top, relative to the top margin
    int m_nLine = 1;          // current line on this page, from 1
    int m_nLineHeight = 0;
    int m_nWidth = 0;         // width of the text area
    int m_nHeight = 0;
    int m_nLinesPerPage = 0;
    int m_nCursorX = 0;       // where the next text starts, relative to the left margin
    int m_nCursorY = 0;       // top of the current line, relative to the top margin
    TEXTMETRIC m_tm{};
    // The caller's font description, kept only as a mark: null means the region has no fonts of
    // its own and prints in whatever font the device context has selected.
    const LOGFONT* m_pLogFont = nullptr;
    CFont m_fontNormal, m_fontItalic, m_fontBold;
    LOGFONT m_lfNormal{}, m_lfItalic{}, m_lfBold{};
};
