// Print Results: the lines of the result list on numbered pages, under a header with the
// product name and version, the date of printing and the selected directory.
#include "about/VersionAboutDlg.h"
#include "platform/core/LineEscape.h"
#include "print/PagePrinter.h"
#include "ui/VerifyDlg.h"

#include <cstring>

namespace {

// The report's font: 10-point Arial for body, header and footer, set afresh by every run.
LOGFONT s_lfReport;

void SetReportFont()
{
    std::memset(&s_lfReport, 0, sizeof s_lfReport);
    s_lfReport.lfHeight = 10;  // points; the page printer turns them into device units
    s_lfReport.lfWeight = FW_NORMAL;
    s_lfReport.lfCharSet = DEFAULT_CHARSET;
    s_lfReport.lfOutPrecision = OUT_TT_PRECIS;
    s_lfReport.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    s_lfReport.lfQuality = PROOF_QUALITY;
    s_lfReport.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::strcpy(s_lfReport.lfFaceName, "Arial");
}

}  // namespace

void CVerifyDlg::OnPrintResults()
{
    SetReportFont();
    BeginWaitCursor();
    bool pageTooSmall = false;
    {
        CPagePrinter printer("CRC Calculation", &s_lfReport, &s_lfReport, &s_lfReport, 2, 2);
        if (printer.m_pDC && printer.m_bReady) {
            // "Product Version" from the program's own version record; without a record the
            // texts are empty and the title is one space.
            CVersionAboutDlg versionReader(nullptr, nullptr, nullptr);
            printer.SetHeaderTitle(versionReader.GetProductName() + " " + versionReader.GetFileVersion());
            CString column;
            column.LoadString(IDS_CRC_FOR);
            column += m_strDirectory;
            printer.SetColumnText(column, 0);
            const int lines = m_ResultList.GetCount();
            const int linesPerPage = printer.m_body.m_nLinesPerPage;
            if (linesPerPage <= 0) {
                pageTooSmall = true;  // nothing would fit; printing would only waste paper
            } else {
                printer.m_nTotalPages = lines / linesPerPage + 1;
                CString line;
                for (int i = 0; i < lines; ++i) {
                    m_ResultList.GetText(i, line);
                    // File names are data: a '*', '@' or '^' in one prints as it stands, and
                    // a line holding a newline or another control character is escaped as
                    // the window shows it, so that no name can pass for another line.
                    printer.PrintLine(CPagePrinter::Literal(CString(EscapeResultLine(line.View()))));
                }
            }
        }
    }
    EndWaitCursor();
    if (pageTooSmall)
        AfxMessageBox(IDS_PAGE_TOO_SMALL, MB_OK | MB_ICONEXCLAMATION);
}
