#include "cli/Jobs.h"
#include "cli/TerminalOutput.h"
#include "platform/posix/CFileException.h"
#include "print/ResultsReport.h"
#include "res/resource.h"
#include "verify/records/OutputFile.h"

bool WriteReport(const CToolOptions& o, CPdfOutput& pdf, const CStringList& lines)
{
    if (lines.IsEmpty()) {
        PrintMessage("no result lines, so no report was written to " + o.pdfPath);
        return true;
    }
    bool pageTooSmall = false;
    {
        CDC pdfDC;  // deleted at the end of this block: the document is then complete
        pdfDC.Attach(pdf.CreateDC());
        pageTooSmall = PrintResultsReport(&pdfDC, o.directory->c_str(), lines) == ReportResult::PageTooSmall;
    }
    if (pdf.Failed()) {
        PrintMessage("cannot write the report to " + o.pdfPath);
        return false;
    }
    if (pageTooSmall) {
        CString text;
        text.LoadString(IDS_PAGE_TOO_SMALL);
        PrintMessage(std::string(text.View()));
        PrintMessage("the report was not written: " + o.pdfPath);
        return false;
    }
    try {
        WriteOutputFile(o.pdfPath.c_str(), {pdf.Document()});
    } catch (const CFileException& error) {
        PrintMessage(std::string(error.GetErrorMessage().View()));
        PrintMessage("the report was not written: " + o.pdfPath);
        return false;
    }
    return true;
}
