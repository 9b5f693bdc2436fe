/*
 * Prints a report through a device context onto pages with a header, a body and a footer. Text
 * with inline style markers is measured into glyphs, split into pieces that fit the width, and
 * drawn at the section's cursor. The document and its first page start with the first drawing or
 * an explicit NewPage, and opening a page resets the cursors and prints header and footer. A
 * failed start clears m_bReady, after which drawing calls do nothing. Cursors are device pixels
 * counted from the margins, and one font at a time may be selected.
 */
#include "print/PagePrinter.h"

#include "platform/core/COleDateTime.h"
#include "res/resource.h"

#include <cstring>

namespace {

// Bytes of the character at `text`: a whole UTF-8 sequence, or a single byte that is not one.
int CharacterLength(const char* text)
{
    // The bytes E2 82 AC give 3, while E2 followed by 'a' gives 1, so bad bytes are passed one at
    // a time. The string's terminator is not a continuation byte, so a sequence cut off at the end
    // is not read past it.
    const auto lead = static_cast<unsigned char>(text[0]);
    const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    for (int i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

bool IsMarker(char ch) { return ch == '*' || ch == '@' || ch == '^'; }

}  // namespace

CPagePrinter::CPagePrinter(CDC* pDC, LPCTSTR docName, const LOGFONT* bodyFont, const LOGFONT* headerFont,
                           const LOGFONT* footerFont, int headerLines, int footerLines)
    : m_nFooterLines(footerLines), m_nHeaderLines(headerLines)
{
    if (!pDC)
        return;
    CopyFont(m_body, bodyFont);
    CopyFont(m_header, headerFont);
    CopyFont(m_footer, footerFont);
    if (!pDC->GetSafeHdc())
        return;
    m_pDC = pDC;

    m_bReady = TRUE;
    // In MM_TEXT one unit is one device pixel and y grows downwards, which the layout arithmetic
    // counts on.
    m_pDC->SetMapMode(MM_TEXT);
    m_docInfo = DOCINFO{};
    m_docInfo.cbSize = sizeof m_docInfo;
    // Just the pointer is kept, and StartDoc reads it when the job starts, so the caller's string
    // must live until then.
    m_docInfo.lpszDocName = docName;
    SetHeaderTitle(docName);
    LayoutPage();
    m_strDate.LoadString(IDS_DATE_PRINTED);
    m_strDate += COleDateTime::GetCurrentTime().Format(0, LANG_USER_DEFAULT);
}

CPagePrinter::~CPagePrinter()
{
    if (!m_pDC)
        return;
    if (m_bReady) {
        // A font must be out of the context before it can be deleted below, and the page must end
        // before the document does.
        RestoreFont();
        if (m_bPageOpen)
            m_pDC->EndPage();
        if (m_bDocStarted)
            m_pDC->EndDoc();
    }
    for (CPrintSection* section : {&m_header, &m_footer, &m_body}) {
        if (section->m_pLogFont) {
            section->m_fontNormal.DeleteObject();
            section->m_fontItalic.DeleteObject();
            section->m_fontBold.DeleteObject();
        }
    }
}

void CPagePrinter::CopyFont(CPrintSection& section, const LOGFONT* font)
{
    // A section given no font prints in whatever font the context holds, as SelectFont then does
    // nothing.
    if (!font)
        return;
    section.m_lfNormal = section.m_lfItalic = section.m_lfBold = *font;
    section.m_lfBold.lfWeight = FW_BOLD;
    section.m_lfItalic.lfItalic = 1;
    section.m_pLogFont = font;
}

void CPagePrinter::SetHeaderTitle(LPCTSTR title)
{
    if (title)
        m_strHeaderTitle = title;
}

void CPagePrinter::SetFooterText(LPCTSTR text)
{
    if (text)
        m_strFooter = text;
}

void CPagePrinter::SetColumnText(LPCTSTR text, int column)
{
    if (!text)
        return;
    if (column > 3)
        column = 3;
    if (column < 0)  // no column before the first
        column = 0;
    m_strColumn[column] = text;
}

// Puts '@' before every marker so that MeasureGlyphs draws the marker itself: "a*b" becomes
// "a@*b". The '@' also sets the normal style, which such text has anyway.
CString CPagePrinter::Literal(const CString& text)
{
    CString literal;
    for (const char ch : text.View()) {
        if (IsMarker(ch))
            literal += '@';
        literal += ch;
    }
    return literal;
}

void CPagePrinter::LayoutPage()
{
    m_nHorzRes = m_pDC->GetDeviceCaps(HORZRES);
    m_nVertRes = m_pDC->GetDeviceCaps(VERTRES);
    m_nLogPixelsX = m_pDC->GetDeviceCaps(LOGPIXELSX);
    m_nLogPixelsY = m_pDC->GetDeviceCaps(LOGPIXELSY);
    m_nLeftMargin = static_cast<int>(m_nLogPixelsX * 0.5);
    m_nTopMargin = static_cast<int>(m_nLogPixelsY * 0.5);
    m_nRemaining = m_nVertRes - 2 * m_nTopMargin;
    // The body is laid out last since it takes all the height left; the offsets then stack the
    // sections as header, body, footer. At 600 dpi a page 6600 pixels high has 300-pixel margins
    // and 6000 pixels to share.
    LayoutSection(&m_header, m_nHeaderLines);
    LayoutSection(&m_footer, m_nFooterLines);
    LayoutSection(&m_body, 0);
    OffsetSection(&m_body, 0, m_header.m_nOriginY + m_header.m_nHeight);
    OffsetSection(&m_footer, 0, m_body.m_nOriginY + m_body.m_nHeight);
}

void CPagePrinter::LayoutSection(CPrintSection* section, int lines)
{
    if (section->m_pLogFont) {
        // Points to device units, negative: the character height without internal leading.
        const LONG points = section->m_lfNormal.lfHeight;
        const LONG height = static_cast<LONG>((m_nLogPixelsY * (-1.0 / 72.0)) * static_cast<double>(points));
        section->m_lfNormal.lfHeight = section->m_lfBold.lfHeight = section->m_lfItalic.lfHeight = height;
        section->m_fontNormal.CreateFontIndirect(&section->m_lfNormal);
        section->m_fontBold.CreateFontIndirect(&section->m_lfBold);
        section->m_fontItalic.CreateFontIndirect(&section->m_lfItalic);
    }
    SelectFont(section, kNormal);
    m_pDC->GetTextMetrics(&section->m_tm);
    RestoreFont();

    section->m_nLineHeight = static_cast<int>(static_cast<double>(section->m_tm.tmHeight) * 1.25);
    // A line count of 0 means all the remaining height, so header and footer need a positive count
    // to leave room for the body. With a text height of 100, lines are 125 apart and a height of
    // 5000 holds 40 of them.
    int height = lines > 0 ? section->m_nLineHeight * lines : m_nRemaining;
    if (height > m_nRemaining)
        height = m_nRemaining;
    m_nRemaining -= height;
    if (lines > 0)
        section->m_nLinesPerPage = lines;
    else  // a font without height gives no lines rather than a division by zero
        section->m_nLinesPerPage = section->m_nLineHeight > 0 ? height / section->m_nLineHeight : 0;
    section->m_nWidth = m_nHorzRes - 2 * m_nLeftMargin;
    section->m_nOriginX = section->m_nOriginY = 0;
    section->m_nCursorX = section->m_nCursorY = 0;
    section->m_nHeight = height;
    section->m_nLine = 1;
}

void CPagePrinter::OffsetSection(CPrintSection* section, int dx, int dy)
{
    section->m_nOriginX += dx;
    section->m_nCursorX += dx;
    section->m_nOriginY += dy;
    section->m_nCursorY += dy;
}

BOOL CPagePrinter::StartJob()
{
    if (m_pDC->StartDoc(&m_docInfo) < 0) {
        m_bReady = FALSE;
        return FALSE;
    }
    m_bDocStarted = TRUE;
    // NewPage increments before it prints the number, so the first page is 1.
    m_nPage = 0;
    return TRUE;
}

BOOL CPagePrinter::ReadyToDraw()
{
    if (!m_bReady)
        return FALSE;
    if (!m_bDocStarted && !StartJob())
        return FALSE;
    // NewPage prints the header and footer through this same method; it marks the page open first,
    // which ends the recursion.
    if (!m_bPageOpen)
        NewPage();
    return m_bReady;
}

void CPagePrinter::PrintText(LPCTSTR text, CPrintSection* section)
{
    if (!ReadyToDraw())
        return;
    const std::vector<Glyph> glyphs = MeasureGlyphs(text, section);
    DrawGlyphs(glyphs.data(), glyphs.data() + glyphs.size(), section);
}

// Cuts the text into characters with their style and width. A marker sets the style up to the next
// marker: "*Total@ 5" gives "Total" in bold and " 5" in normal. A doubled "**" draws one bold
// star, and a marker at the very end is dropped. The glyphs point into `text`, which must outlive
// them.
std::vector<CPagePrinter::Glyph> CPagePrinter::MeasureGlyphs(LPCTSTR text, CPrintSection* section)
{
    // One marker per step: the character after it is drawn whatever it is.
    std::vector<Glyph> glyphs;
    int style = kNormal;
    for (const char* p = text; *p;) {
        if (IsMarker(*p)) {
            style = *p == '*' ? kBold : *p == '^' ? kItalic : kNormal;
            if (!*++p)
                break;
        }
        const int length = CharacterLength(p);
        SelectFont(section, style);
        SIZE size{};
        m_pDC->GetTextExtentPoint32(p, length, &size);
        RestoreFont();
        glyphs.push_back({p, length, style, static_cast<int>(size.cx)});
        p += length;
    }
    return glyphs;
}

// Returns the index just past the last glyph for a line starting at startX. If ten glyphs of
// "reports/2024" fit, end is 10; the search runs k from 10 down to 6 and stops at 8, after the
// slash, leaving "2024" for the next line. While glyphs are left at least one is taken, so loops
// over the pieces come to an end.
std::size_t CPagePrinter::PieceEnd(const std::vector<Glyph>& glyphs, std::size_t first, int startX) const
{
    std::size_t end = first;
    for (int x = startX; end < glyphs.size() && x + glyphs[end].cx <= m_body.m_nWidth; ++end)
        x += glyphs[end].cx;
    if (end == glyphs.size())
        return end;
    if (end == first)
        return first + 1;  // not even one character fits: it goes alone, past the margin
    // After a '/' or a space, where a name or the value begins, when that keeps the piece at
    // least half as long as it could be.
    for (std::size_t k = end; k > first + (end - first) / 2; --k) {
        const char ch = glyphs[k - 1].text[0];
        if (glyphs[k - 1].length == 1 && (ch == '/' || ch == ' '))
            return k;
    }
    return end;
}

void CPagePrinter::DrawGlyphs(const Glyph* first, const Glyph* last, CPrintSection* section)
{
    if (!ReadyToDraw())
        return;
    const int x = m_nLeftMargin + section->m_nCursorX;
    const int y = m_nTopMargin + section->m_nCursorY;
    m_pDC->MoveTo(x, y);
    // With TA_UPDATECP each TextOut ignores x and y and goes on where the last one ended, so
    // characters of different styles join up. TA_LEFT is put back afterwards because PrintColumns
    // places its texts by coordinates.
    m_pDC->SetTextAlign(TA_UPDATECP);
    for (const Glyph* glyph = first; glyph != last; ++glyph) {
        SelectFont(section, glyph->style);
        m_pDC->TextOut(x, y, glyph->text, glyph->length);
        section->m_nCursorX += glyph->cx;
        RestoreFont();
    }
    m_pDC->SetTextAlign(TA_LEFT);
}

void CPagePrinter::PrintCentered(LPCTSTR text, CPrintSection* section)
{
    if (!m_bReady)
        return;
    SelectFont(section, kNormal);
    SIZE size{};
    m_pDC->GetTextExtentPoint32(text, static_cast<int>(std::strlen(text)), &size);
    RestoreFont();
    // The page must be open by now, as opening one inside PrintText would reset this cursor.
    section->m_nCursorX = static_cast<int>((section->m_nWidth - size.cx) / 2);  // both within the page
    PrintText(text, section);
}

int CPagePrinter::PrintHeader(LPCTSTR text)
{
    if (!m_bReady)
        return 0;
    if (!text)
        text = m_strHeaderTitle;
    PrintText(text, &m_header);
    // The date ends at the right margin. The header's font stays selected while its first
    // character is drawn (only one font is saved at a time).
    SelectFont(&m_header, kNormal);
    SIZE size{};
    m_pDC->GetTextExtentPoint32(m_strDate, m_strDate.GetLength(), &size);
    m_header.m_nCursorX = static_cast<int>(m_header.m_nWidth - size.cx);  // both within the page
    PrintText(m_strDate, &m_header);
    RestoreFont();
    NextLine(&m_header);
    PrintColumns();
    NextLine(&m_header);
    DrawRule(0, 9999, &m_header);
    return 1;
}

int CPagePrinter::PrintFooter(LPCTSTR text)
{
    if (!m_bReady)
        return 0;
    if (!text)
        text = m_strFooter;
    PrintCentered(text, &m_footer);
    NextLine(&m_footer);
    return 1;
}

void CPagePrinter::PrintColumns()
{
    // Column texts are drawn as they stand, markers included, on the header's second line. The
    // first column's text, where it is too wide (a long directory), goes on below, indented, on
    // the header lines given it, so that no part of the name is lost past the margin.
    const CString column = Literal(m_strColumn[0]);  // the glyphs point into it
    const std::vector<Glyph> glyphs = MeasureGlyphs(column, &m_header);
    if (LinesFor(glyphs) > 1) {
        for (std::size_t first = 0, end = 0; first < glyphs.size(); first = end) {
            const int indent = first > 0 ? ContinuationIndent() : 0;
            end = PieceEnd(glyphs, first, indent);
            m_header.m_nCursorX = m_header.m_nOriginX + indent;
            DrawGlyphs(glyphs.data() + first, glyphs.data() + end, &m_header);
            // No step after the last piece: PrintHeader moves on from there itself.
            if (end < glyphs.size())
                NextLine(&m_header);
        }
        return;
    }
    SelectFont(&m_header, kNormal);
    const int y = m_nTopMargin + m_header.m_nOriginY + m_header.m_nLineHeight;
    for (int i = 0; i < 4; ++i) {
        if (!m_strColumn[i].IsEmpty())
            m_pDC->TextOut(m_nLeftMargin + m_header.m_nOriginX + m_nColumnX[i], y, m_strColumn[i],
                           m_strColumn[i].GetLength());
    }
    RestoreFont();
}

void CPagePrinter::DrawRule(int fromInch, int toInch, CPrintSection* section)
{
    if (!m_bReady)
        return;
    if (!section)
        section = &m_body;
    // A line height of 125 puts the rule 12 pixels above the cursor, inside the 25-pixel gap that
    // the 1.25 spacing leaves under the text before it.
    const int y = m_nTopMargin + section->m_nCursorY - section->m_nLineHeight / 10;
    const int right = m_nHorzRes - m_nLeftMargin;
    int x1 = m_nLeftMargin + fromInch * m_nLogPixelsX;
    int x2 = m_nLeftMargin + toInch * m_nLogPixelsX;
    if (x1 > right)
        x1 = right;
    if (x2 > right)
        x2 = right;
    m_pDC->MoveTo(x1, y);
    m_pDC->LineTo(x2, y);
}

BOOL CPagePrinter::NextLine(CPrintSection* section)
{
    section->m_nCursorX = section->m_nOriginX;
    section->m_nCursorY += section->m_nLineHeight;
    ++section->m_nLine;
    return section->m_nLine > section->m_nLinesPerPage;
}

void CPagePrinter::NextBodyLine()
{
    if (m_bReady && NextLine(&m_body))
        NewPage();
}

void CPagePrinter::PrintLine(LPCTSTR text)
{
    if (!m_bReady || !text)
        return;
    const std::vector<Glyph> glyphs = MeasureGlyphs(text, &m_body);
    std::size_t end = PieceEnd(glyphs, 0, 0);
    // An empty text has no glyphs, so it takes this path and leaves a blank line.
    if (end == glyphs.size()) {
        PrintText(text, &m_body);
        NextBodyLine();
        return;
    }
    // Too wide: the value the report exists for may stand at its end. The style goes on across
    // the pieces, as it would on one line.
    for (std::size_t first = 0; first < glyphs.size() && m_bReady; first = end) {
        if (first > 0) {
            end = PieceEnd(glyphs, first, ContinuationIndent());
            if (!ReadyToDraw())  // a page ended by the line before starts here, with its cursor
                return;
            m_body.m_nCursorX += ContinuationIndent();
        }
        DrawGlyphs(glyphs.data() + first, glyphs.data() + end, &m_body);
        NextBodyLine();
    }
}

// Counts pieces by the same steps as PrintLine and PrintColumns, indented from the second line on,
// so the three must change together. With 25 equal characters without a space or slash, 10 to a
// line and an indent 2 characters wide, the pieces end at 10, 18 and 25: three lines.
int CPagePrinter::LinesFor(const std::vector<Glyph>& glyphs) const
{
    int lines = 1;
    for (std::size_t end = PieceEnd(glyphs, 0, 0); end < glyphs.size(); ++lines)
        end = PieceEnd(glyphs, end, ContinuationIndent());
    return lines;
}

int CPagePrinter::BodyLinesFor(LPCTSTR text)
{
    if (!m_bReady || !text)
        return 1;
    return LinesFor(MeasureGlyphs(text, &m_body));
}

int CPagePrinter::ColumnLinesFor(LPCTSTR text)
{
    if (!m_bReady || !text)
        return 1;
    // Escaped as in PrintColumns, so that the count matches what is drawn there.
    const CString literal = Literal(text);  // the glyphs point into it
    return LinesFor(MeasureGlyphs(literal, &m_header));
}

void CPagePrinter::SetHeaderLines(int lines)
{
    if (lines == m_nHeaderLines)
        return;
    m_nHeaderLines = lines;
    if (m_bReady && !m_bDocStarted)
        LayoutPage();
}

void CPagePrinter::NewPage()
{
    if (!m_bReady)
        return;
    if (m_bPageOpen) {
        m_pDC->EndPage();
        m_bPageOpen = FALSE;
    }
    if (!m_bDocStarted && !StartJob())
        return;
    if (m_pDC->StartPage() < 0) {
        m_bReady = FALSE;
        return;
    }
    m_bPageOpen = TRUE;
    for (CPrintSection* section : {&m_header, &m_body, &m_footer}) {
        section->m_nCursorX = section->m_nOriginX;
        section->m_nCursorY = section->m_nOriginY;
        section->m_nLine = 1;
    }
    ++m_nPage;
    CString footer;
    if (m_nTotalPages > 0) {
        footer.LoadString(IDS_PAGE_OF);
        // Format writes into footer, so the pattern is handed over as a copy.
        footer.Format(CString(footer), m_nPage, m_nTotalPages);
    } else {
        footer.LoadString(IDS_PAGE);
        footer.Format(CString(footer), m_nPage);
    }
    SetFooterText(footer);
    PrintHeader(nullptr);
    PrintFooter(nullptr);
}

// Keeps the context's own font in m_pOldFont until RestoreFont. While one is held, a further call
// changes nothing and the earlier choice stays, so switching style or section needs RestoreFont
// first.
void CPagePrinter::SelectFont(CPrintSection* section, int style)
{
    if (!m_pDC || !section->m_pLogFont || m_pOldFont)
        return;
    CFont* font = style == kItalic ? &section->m_fontItalic : style == kBold ? &section->m_fontBold : &section->m_fontNormal;
    m_pOldFont = m_pDC->SelectObject(font);
}

void CPagePrinter::RestoreFont()
{
    if (!m_pOldFont)
        return;
    m_pDC->SelectObject(m_pOldFont);
    m_pOldFont = nullptr;
}
