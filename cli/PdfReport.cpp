#include "cli/Jobs.h"
#include "cli/TerminalBackend.h"
#include "cli/TerminalOutput.h"
#include "verify/records/OutputFile.h"
#ifdef QUENVIK_WITH_PDF
#include "platform/qt/PdfOutput.h"
#include "ui/VerifyDlg.h"
#endif

bool WriteReport(const CToolOptions& o, const CStringList& lines)
{
    if (lines.IsEmpty()) {
        PrintMessage("no result lines, so no report was written to " + o.pdfPath);
        return true;
    }
#ifdef QUENVIK_WITH_PDF
    CPdfOutput pdf;
    int messages = 0;
    CTerminalBackend printing([&](const CString& text) {
        PrintMessage(std::string(text.View()));
        ++messages;
    });
    // Print Results, with the PDF file as the printer the user chose.
    printing.onPrintDialog = [&](PRINTDLG& request) {
        request.hDC = pdf.CreateDC();
        return static_cast<INT_PTR>(IDOK);
    };
    AfxSetBackend(&printing);
    CVerifyDlg dialog;
    dialog.Create();
    dialog.m_strDirectory = o.directory->c_str();
    for (POSITION pos = lines.GetHeadPosition(); pos;)
        dialog.m_ResultList.AddString(lines.GetNext(pos));
    dialog.OnPrintResults();
    dialog.DestroyWindow();
    AfxSetBackend(nullptr);
    if (pdf.Failed()) {
        PrintMessage("cannot write the report to " + o.pdfPath);
        return false;
    }
    if (messages > 0)
        return false;
    try {
        WriteOutputFile(o.pdfPath.c_str(), {pdf.Document()});
    } catch (const CFileException& error) {
        PrintMessage(std::string(error.GetErrorMessage().View()));
        return false;
    }
    return true;
#else
    return false;
#endif
}
