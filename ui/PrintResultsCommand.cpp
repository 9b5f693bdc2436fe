// Print Results: the user picks a printer in the Print dialog, and the result list goes to it
// as the printed report (print/ResultsReport.h).
#include "platform/window/CPrintDialog.h"
#include "print/ResultsReport.h"
#include "ui/VerifyDlg.h"

namespace {

// Whole pages, all pages once, no selection or page ranges, no print-to-file box; copies and
// collation are the printer driver's.
constexpr DWORD kPrintDialogFlags = PD_ALLPAGES | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES |
                                    PD_HIDEPRINTTOFILE;

}  // namespace

void CVerifyDlg::OnPrintResults()
{
    const CBusyScope busy(m_bBusy);
    BeginWaitCursor();
    ReportResult result = ReportResult::Printed;
    {
        CPrintDialog dialog(FALSE, kPrintDialogFlags);
        if (dialog.DoModal() == IDOK && dialog.GetPrinterDC()) {
            CDC printerDC;  // the printer's device context goes when the report is done
            printerDC.Attach(dialog.GetPrinterDC());
            CStringList lines;
            CString line;
            for (int i = 0; i < m_ResultList.GetCount(); ++i) {
                m_ResultList.GetText(i, line);
                lines.AddTail(line);
            }
            // The directory the lines were computed for, not one chosen since.
            const CString& directory = m_strResultsDirectory.IsEmpty() ? m_strDirectory : m_strResultsDirectory;
            result = PrintResultsReport(&printerDC, directory, lines);
        }
    }
    EndWaitCursor();
    if (result == ReportResult::PageTooSmall)
        AfxMessageBox(IDS_PAGE_TOO_SMALL, MB_OK | MB_ICONEXCLAMATION);
}
