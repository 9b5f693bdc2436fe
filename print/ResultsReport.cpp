#include "print/ResultsReport.h"

#include "about/VersionReader.h"
#include "platform/core/LineEscape.h"
#include "print/PagePrinter.h"
#include "res/resource.h"

#include <cstring>
#include <vector>

namespace {

// The report's font: 10-point Arial for body, header and footer.
LOGFONT ReportFont()
{
    LOGFONT font{};
    font.lfHeight = 10;  // points; the page printer turns them into device units
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

}  // namespace

ReportResult PrintResultsReport(CDC* pDC, const CString& directory, const CStringList& resultLines)
{
    const LOGFONT font = ReportFont();
    CPagePrinter printer(pDC, "CRC Calculation", &font, &font, &font, 2, 2);
    if (!printer.m_pDC || !printer.m_bReady)
        return ReportResult::Printed;
    // "Product Version" from the program's own version record (a reader, no About box); without a
    // record the texts are empty and the title is one space.
    CVersionReader versionReader;
    printer.SetHeaderTitle(versionReader.GetProductName() + " " + versionReader.GetFileVersion());
    // The directory is a name like those of the lines: escaped as they are, so that it can
    // neither pass for another nor turn the line around (it prints as it stands, markers too).
    CString column;
    column.LoadString(IDS_CRC_FOR);
    column += CString(EscapeResultLine(directory.View()));
    printer.SetColumnText(column, 0);
    // A directory too long for one line goes on below in the header (title, its lines, rule).
    printer.SetHeaderLines(1 + printer.ColumnLinesFor(column));
    const int linesPerPage = printer.m_body.m_nLinesPerPage;
    if (linesPerPage <= 0)
        return ReportResult::PageTooSmall;  // nothing would fit; printing would only waste paper
    // File names are data: a '*', '@' or '^' in one prints as it stands, and a line holding
    // a newline or another control character is escaped as the window shows it, so that
    // no name can pass for another line.
    std::vector<CString> printed;
    printed.reserve(static_cast<std::size_t>(resultLines.GetCount()));
    int bodyLines = 0;
    for (POSITION pos = resultLines.GetHeadPosition(); pos;) {
        printed.push_back(CPagePrinter::Literal(CString(EscapeResultLine(resultLines.GetNext(pos).View()))));
        bodyLines += printer.BodyLinesFor(printed.back());  // a line too wide goes on below
    }
    // "+ 1" and not rounded up, on purpose: the printer starts the next page as soon as a line
    // fills the body, so a count that is a multiple of the page ends on a page with the header
    // and footer alone, and the total counts that page too ("Page 3 of 3" after 88 lines at 44).
    printer.m_nTotalPages = bodyLines / linesPerPage + 1;
    for (const CString& line : printed)
        printer.PrintLine(line);
    return ReportResult::Printed;
}
