#include "cli/ExitStatus.h"
#include "cli/Jobs.h"
#include "cli/TerminalOutput.h"
#include "platform/posix/StopSignals.h"
#include "platform/resources/Resources.h"
#include "verify/ComputeRun.h"
#include "verify/ResultLines.h"
#include "verify/records/Compare.h"

namespace {

// The compare's lines as they are found: each path escaped as result lines are, the rest as the
// compare words it.
class CTerminalCompareSink : public CCompareSink
{
public:
    explicit CTerminalCompareSink(CTerminalOutput& out) : m_out(out) {}

    void Difference(FileFinding kind, std::string_view relativePath, const char* reason) override
    {
        m_out.RawLine(CompareDifferenceLine(kind, relativePath, reason).View());
    }
    void SummaryLine(const CString& text) override { m_out.RawLine(text.View()); }

private:
    CTerminalOutput& m_out;
};

// The compare's run as the terminal shows it: progress on a terminal, and the scan's news before
// any file is read.
class CComparePrinter : public CRunObserver
{
public:
    CComparePrinter(CTerminalOutput& out, CRecordCompare& compare) : m_out(out), m_compare(compare) {}

    void OnScanProgress(int nFilesFound, const CString&) override { m_out.FilesFound(nFilesFound); }
    void OnFilesListed(const CStringList& files, const CTreeScan& scan) override
    {
        m_bListed = true;
        ReportFilesLeftOut(scan, m_out);
        if (files.IsEmpty())
            m_out.Line(NoFilesLine().View());  // every file of the record is missing
        if (!scan.unreadableFolders.empty()) {
            const CUserLanguageScope userLanguage;
            m_out.Message(std::string(UnreadableFoldersMessage(scan).View()));
        }
        m_compare.OnFilesListed(files, scan);
    }
    void OnFileStarted(int, const CString& strPath) override { m_strCurrentFile = strPath; }
    void OnProgress(const CRunProgress& progress) override
    {
        m_out.Progress(progress);
    }
    void OnFileDone(const CFileDigest& digest) override { m_compare.OnFileDone(digest); }
    void OnFileError(int nIndex, const CString& strPath, const CFileException& error) override
    {
        m_compare.OnFileError(nIndex, strPath, error);
    }

    const CString& CurrentFile() const { return m_strCurrentFile; }
    bool Listed() const { return m_bListed; }

private:
    CTerminalOutput& m_out;
    CRecordCompare& m_compare;
    CString m_strCurrentFile;
    bool m_bListed = false;
};

}  // namespace

int RunCompareJob(const CToolOptions& o, const VerificationRecord& record, CTerminalOutput& out)
{
    CRunSettings settings;
    settings.strDirectory = o.directory->c_str();
    settings.nJobs = o.nJobs;
    settings.bGoOnAfterFileErrors = true;
    settings.hash = record.HashKind();  // the strongest value the record holds
    settings.bMeasureBytes = out.ShowsProgress();
    CTerminalCompareSink sink(out);
    CRecordCompare compare(record, settings.strDirectory, sink);
    CComparePrinter printer(out, compare);
    CRunResult result;
    if (!RunGuarded([&] { result = CComputeRun(settings, printer).Run(); }, out, printer.CurrentFile()))
        return kReadError;
    out.ClearProgress();
    if (result.end == RunEnd::kStopped) {
        // Not compared to the end: no count and no verdict, which would call the rest missing.
        out.RawLine(StoppedLine(result.nFilesRead, result.nFiles, printer.Listed()).View());
        out.NoteStop();
        return StoppedStatus(AfxStopSignal());
    }
    const CompareCounts counts = compare.Finish(result);
    out.RawLine(CompareVerdictLine(counts).View());
    return counts.Differs() ? kMismatch : counts.unreadable > 0 ? kReadError : kVerified;
}
