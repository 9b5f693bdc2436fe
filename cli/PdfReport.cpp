/*
 * Prints the result lines as report pages on a PDF device context, then writes the finished
 * document to the chosen path. Failures are looked for in order, first in the PDF output, then in
 * the page size, then in the file write; each gives a message and false.
 */
#include "cli/Jobs.h"
#include "cli/TerminalOutput.h"
#include "platform/core/CUserException.h"
#include "platform/posix/CFileException.h"
#include "platform/resources/Resources.h"
#include "print/ResultsReport.h"
#include "res/resource.h"
#include "verify/records/OutputFile.h"

bool WriteReport(const CToolOptions& o, CPdfOutput& pdf, const CStringList& lines)
{
    // Having nothing to print counts as success, so the caller gets true although no file appears.
    if (lines.IsEmpty()) {
        PrintMessage(Translated("no result lines, so no report was written to %s", o.pdfPath));
        return true;
    }
    bool pageTooSmall = false;
    {
        CDC pdfDC;  // deleted at the end of this block: the document is then complete
        pdfDC.Attach(pdf.CreateDC());
        // The outcome is kept until the block has ended, because a failed PDF output is reported
        // ahead of a page that is too small.
        pageTooSmall = PrintResultsReport(&pdfDC, o.directory->c_str(), lines) == ReportResult::PageTooSmall;
    }
    if (pdf.Failed()) {
        PrintMessage(Translated("cannot write the report to %s", o.pdfPath));
        return false;
    }
    const CUserLanguageScope userLanguage;  // for the messages below; the report is done
    if (pageTooSmall) {
        CString text;
        text.LoadString(IDS_PAGE_TOO_SMALL);
        PrintMessage(std::string(text.View()));
        PrintMessage(Translated("the report was not written: %s", o.pdfPath));
        return false;
    }
    try {
        WriteOutputFile(o.pdfPath.c_str(), {pdf.Document()});
    } catch (const CUserException&) {
        // A stop signal came before the report replaced an earlier one.
        ReportStopOnce();
        PrintMessage(Translated("%s, so the report was not written: %s", AfxTranslate("the run was stopped"), o.pdfPath));
        return false;
    } catch (const CFileException& error) {
        PrintMessage(std::string(error.GetErrorMessage().View()));
        PrintMessage(Translated("the report was not written: %s", o.pdfPath));
        return false;
    }
    return true;
}
