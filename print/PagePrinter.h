#pragma once
// Prints lines of text on numbered pages: inside half-inch margins a header (title, date of
// printing, column line, rule), the body lines and a footer (centred page number). Marker
// characters inside a text switch the style: '*' bold, '^' italic, '@' normal; the character
// after a marker is always drawn as it is.
//
// The caller hands over the device context (a printer the user chose in the Print dialog, a PDF
// document, a recording); without one, or with one that has no device attached, the printer is
// not ready and every operation does nothing. The print job starts at the first thing drawn and
// ends when the printer is destroyed; the device context stays the caller's. A failing job or
// page silently makes the printer not ready.
#include "print/PrintSection.h"

#include <cstddef>
#include <vector>

class CPagePrinter
{
public:
    enum Style { kNormal = 0, kItalic = 1, kBold = 2 };

    // `pDC` (may be null) and `docName`, which names the print job, must outlive the printer.
    // The font descriptions (each may be null) hold the size in points in lfHeight; they are
    // copied. A line count of 0 or less gives the region all the height that is left, as the
    // body always has.
    CPagePrinter(CDC* pDC, LPCTSTR docName, const LOGFONT* bodyFont, const LOGFONT* headerFont, const LOGFONT* footerFont,
                 int headerLines, int footerLines);
    virtual ~CPagePrinter();
    CPagePrinter(const CPagePrinter&) = delete;
    CPagePrinter& operator=(const CPagePrinter&) = delete;

    void SetHeaderTitle(LPCTSTR title);
    void SetFooterText(LPCTSTR text);
    void SetColumnText(LPCTSTR text, int column);  // columns 0 to 3; above 3 means 3
    // One body line. A line wider than the body goes on, indented, on as many body lines below
    // as it needs (after a '/' or a space where one lies in the latter half of the line, or else
    // at the last character that fits), so that nothing of it is lost past the right margin;
    // a line that fits prints as it stands.
    void PrintLine(LPCTSTR text);
    // How many body lines PrintLine takes for `text`: 1 for a line that fits.
    int BodyLinesFor(LPCTSTR text);
    // How many header lines the first column's text takes (drawn as it stands, markers
    // included): 1 when it fits; a wider one goes on below, indented, as body lines do.
    int ColumnLinesFor(LPCTSTR text);
    // The header's number of lines, set before anything is printed; the body gets what is left.
    void SetHeaderLines(int lines);
    // The page furniture; a null text means the stored footer text or header title.
    virtual int PrintFooter(LPCTSTR text);
    virtual int PrintHeader(LPCTSTR text);
    // A horizontal line above the current line of `section` (null: the body).
    void DrawRule(int fromInch, int toInch, CPrintSection* section);
    void NewPage();

    // `text` with a '@' before every marker character, so that it prints as it stands, all in
    // the normal style.
    static CString Literal(const CString& text);

    CString m_strDate;
    int m_nTotalPages = 0;
    int m_nFooterLines;
    int m_nHeaderLines;
    CPrintSection m_header, m_footer, m_body;
    CDC* m_pDC = nullptr;  // the caller's; null while not ready for want of a device
    CString m_strColumn[4];
    CString m_strFooter;
    CString m_strHeaderTitle;
    int m_nPage = 0;
    int m_nLogPixelsX = 0, m_nLogPixelsY = 0;
    int m_nHorzRes = 0, m_nVertRes = 0;
    int m_nRemaining = 0;
    int m_nLeftMargin = 0, m_nTopMargin = 0;
    DOCINFO m_docInfo{};
    CFont* m_pOldFont = nullptr;
    BOOL m_bReady = FALSE;
    BOOL m_bPageOpen = FALSE;
    BOOL m_bDocStarted = FALSE;
    // Each column's x offset from the left margin. Kept at 0 on purpose, and set by nothing: the
    // one report has one column (the directory), which starts at the margin; columns 1 to 3
    // would print over it until someone gives them places here.
    int m_nColumnX[4] = {0, 0, 0, 0};

protected:
    void LayoutPage();
    void LayoutSection(CPrintSection* section, int lines);
    static void OffsetSection(CPrintSection* section, int dx, int dy);
    void PrintText(LPCTSTR text, CPrintSection* section);
    void PrintCentered(LPCTSTR text, CPrintSection* section);
    void PrintColumns();
    static BOOL NextLine(CPrintSection* section);
    void NextBodyLine();
    void SelectFont(CPrintSection* section, int style);
    void RestoreFont();

private:
    // One character of a text as it is drawn: where it lies in the text, its style (the markers
    // before it taken) and its width in that style.
    struct Glyph
    {
        const char* text;
        int length;
        int style;
        int cx;
    };
    // The glyphs point into `text`, which must outlive them.
    std::vector<Glyph> MeasureGlyphs(LPCTSTR text, CPrintSection* section);
    // The end of the piece of `glyphs` that starts at `first` and fits from `startX` on in the
    // body's width: at least one glyph.
    std::size_t PieceEnd(const std::vector<Glyph>& glyphs, std::size_t first, int startX) const;
    // How many lines `glyphs` take in the body's width, each after the first indented.
    int LinesFor(const std::vector<Glyph>& glyphs) const;
    // Where a continuation line starts, right of the left margin.
    int ContinuationIndent() const { return m_nLogPixelsX / 4; }
    void DrawGlyphs(const Glyph* first, const Glyph* last, CPrintSection* section);
    // Starts the job and the page where needed; FALSE when the printer is (or became) not ready.
    BOOL ReadyToDraw();
    static void CopyFont(CPrintSection& section, const LOGFONT* font);
    // Starts the job unless it runs; FALSE (and not ready) when it cannot start.
    BOOL StartJob();
};
