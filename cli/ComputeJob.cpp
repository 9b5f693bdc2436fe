#include "cli/ExitStatus.h"
#include "cli/Jobs.h"
#include "cli/TerminalOutput.h"
#include "platform/core/CUserException.h"
#include "platform/core/LineEscape.h"
#include "platform/posix/StopSignals.h"
#include "platform/resources/Resources.h"
#include "verify/ComputeRun.h"
#include "verify/ResultLines.h"
#include "verify/records/Record.h"
#include "verify/records/RunRecorder.h"

#include <functional>

namespace {

// The run as the terminal shows it: each file's line as soon as the file is read, progress on
// a terminal, and the lines kept for a report.
class CResultPrinter : public CRunObserver
{
public:
    CResultPrinter(CTerminalOutput& out, const CRunSettings& settings, CRunObserver& recorder, bool bKeepLines)
        : m_out(out), m_settings(settings), m_recorder(recorder), m_bKeepLines(bKeepLines)
    {
    }

    void OnScanProgress(int nFilesFound, const CString&) override { m_out.FilesFound(nFilesFound); }
    void OnFilesListed(const CStringList& files, const CTreeScan& scan) override
    {
        m_bListed = true;
        ReportFilesLeftOut(scan, m_out);
        if (files.IsEmpty())
            Line(NoFilesLine());
    }
    void OnFileStarted(int, const CString& strPath) override { m_strCurrentFile = strPath; }
    void OnProgress(const CRunProgress& progress) override
    {
        m_out.Progress(progress);
    }
    void OnFileDone(const CFileDigest& digest) override
    {
        m_recorder.OnFileDone(digest);
        Line(FileResultLine(digest, m_settings.strDirectory.GetLength(), m_settings.bFileByFile));
    }

    void Line(const CString& line)
    {
        m_out.Line(line.View());
        if (m_bKeepLines)
            m_lines.AddTail(line);
    }

    const CString& CurrentFile() const { return m_strCurrentFile; }
    const CStringList& Lines() const { return m_lines; }
    bool Listed() const { return m_bListed; }

private:
    CTerminalOutput& m_out;
    const CRunSettings& m_settings;
    CRunObserver& m_recorder;
    bool m_bKeepLines;
    CString m_strCurrentFile;
    CStringList m_lines{256};
    bool m_bListed = false;
};

// Why the run's record and SFV file are not written (they hold a run that read every file, and
// whose lines went out, and no stop signal came before they would replace earlier ones), in the
// user's language, or nullptr when they are.
const char* WhyRunFilesAreNotWritten(int status, const CRunResult& result, bool bFailed, bool bLinesWritten)
{
    if (AfxStopSignal() || (result.end == RunEnd::kStopped && !bFailed))
        return AfxTranslate("the run was stopped");
    if (bFailed)
        return AfxTranslate("the run ended with an error");
    if (!bLinesWritten)
        return AfxTranslate("the results could not be written");
    if (status == kNoFiles)
        return AfxTranslate("there are no files");
    if (status > kMismatch || !result.ReadEverything())
        return AfxTranslate("not every file was read");
    return nullptr;
}

// A long path shown in a message: its start and its length.
std::string ShortenedPath(const std::string& escaped)
{
    constexpr std::size_t kShown = 200;
    if (escaped.size() <= kShown)
        return escaped;
    return escaped.substr(0, kShown) + "... (" + std::to_string(escaped.size()) + " bytes)";
}

// Writes the record and the SFV file of a run that read every file, each on its own: one that
// cannot be written does not keep the other from being written. FALSE when one was not
// written, after a message for each such.
bool WriteRunFiles(const CRunRecorder& recorder, const CRunResult& result, const CToolOptions& o)
{
    bool bAllWritten = true;
    const auto write = [&](const std::string& path, const std::string& notWritten, const char* soNotWritten,
                           const std::function<void()>& writeIt) {
        if (path.empty())
            return;
        try {
            writeIt();
        } catch (const CUserException&) {
            // A stop signal came before the file replaced the earlier one.
            ReportStopOnce();
            PrintMessage(Translated(soNotWritten, AfxTranslate("the run was stopped"), path));
            bAllWritten = false;
        } catch (const CFileException& error) {
            const CUserLanguageScope userLanguage;
            PrintMessage(std::string(error.GetErrorMessage().View()));
            PrintMessage(notWritten);
            bAllWritten = false;
        }
    };
    const std::string recordNotWritten = Translated("the record was not written: %s", o.recordPath);
    const std::string sfvNotWritten = Translated("the SFV file was not written: %s", o.sfvPath);
    if (!o.recordPath.empty() && !recorder.TooLongForRecord().empty()) {
        // Its own --compare could not read it back.
        PrintMessage(Translated("a record line may be at most %s bytes, and this path is longer: %s",
                                std::to_string(kMaxRecordLineLength), ShortenedPath(recorder.TooLongForRecord())));
        PrintMessage(recordNotWritten);
        bAllWritten = false;
    } else {
        write(o.recordPath, recordNotWritten, "%s, so the record was not written: %s", [&] { recorder.WriteRecord(o.recordPath.c_str(), result); });
    }
    write(o.sfvPath, sfvNotWritten, "%s, so the SFV file was not written: %s", [&] {
        // The name escaped on its own, as the message's text is the program's.
        for (const std::string& path : recorder.LeftOutOfSfv())
            std::fprintf(stderr, "quenvik-verify: %s\n",
                         Translated("left out of the SFV file, which cannot name it: %s", EscapeResultLine(path)).c_str());
        recorder.WriteSfv(o.sfvPath.c_str());
    });
    write(o.sumsPath, Translated("the checksum file was not written: %s", o.sumsPath), "%s, so the checksum file was not written: %s", [&] {
        for (const std::string& path : recorder.LeftOutOfSums())
            std::fprintf(stderr, "quenvik-verify: %s\n",
                         Translated("left out of the checksum file, whose form cannot name it: %s", EscapeResultLine(path)).c_str());
        recorder.WriteSums(o.sumsPath.c_str());
    });
    return bAllWritten;
}

}  // namespace

void ReportFilesLeftOut(const CTreeScan& scan, CTerminalOutput& out)
{
    const CUserLanguageScope userLanguage;
    for (const CString& path : scan.leftOutFiles)
        out.Message(Translated("left out of the run, as the tool writes its own output to it: %s", path));
}

int RunComputeJob(const CToolOptions& o, CPdfOutput* pdf, CTerminalOutput& out)
{
    CRunSettings settings;
    settings.strDirectory = o.directory->c_str();
    settings.bFileByFile = o.bFileByFile;
    settings.nJobs = o.nJobs;
    settings.bMeasureBytes = out.ShowsProgress();  // totals for the progress line
    if (o.expected) {
        CString expected = o.expected->c_str();
        expected.MakeUpper();
        settings.expectedCrc = expected;
    }
    settings.hash = o.hash;
    CRunRecorder recorder(settings.strDirectory, !o.recordPath.empty(), !o.sfvPath.empty(), o.hash);
    if (!o.sumsPath.empty())
        recorder.KeepSums(o.bTag);
    CResultPrinter printer(out, settings, recorder, pdf != nullptr);

    CRunResult result;
    int status = kVerified;
    const bool bFailed = !RunGuarded([&] { result = CComputeRun(settings, printer).Run(); }, out, printer.CurrentFile());
    if (bFailed) {
        result.end = RunEnd::kStopped;  // nothing of it can be trusted
        status = kReadError;
    } else if (result.end == RunEnd::kStopped) {
        // Only a stop signal stops the tool's run: the lines so far, and the line that ends them.
        printer.Line(StoppedLine(result.nFilesRead, result.nFiles, printer.Listed()));
        out.NoteStop();
        status = StoppedStatus(AfxStopSignal());
    } else if (result.end == RunEnd::kFileError) {
        // The list says where it ends, as the window's does; the message says it again, in the
        // user's language.
        printer.Line(StoppedAtLine(result.strFirstErrorFile, settings.strDirectory.GetLength(),
                                   result.firstError->GetErrorMessage()));
        const CUserLanguageScope userLanguage;
        out.Message(NameTheFileRead(result.firstError->GetErrorMessage(), result.strFirstErrorFile));
        status = kReadError;
    } else if (result.end == RunEnd::kNoFiles) {
        status = kNoFiles;
    } else if (result.end == RunEnd::kCompleted) {
        const CString* expected = settings.expectedCrc ? &*settings.expectedCrc : nullptr;
        for (const CString& line : SummaryLines(result.nFiles, !o.bFileByFile, result.dwCumulative, expected))
            printer.Line(line);
        status = result.verdict == RunVerdict::kFails ? kMismatch : kVerified;
    }
    if (status == kNoFiles || status <= kMismatch) {
        if (!result.scan.unreadableFolders.empty()) {
            // A result line too (since 3.4), where the window lists it; the message in the
            // user's language.
            printer.Line(UnreadableFoldersMessage(result.scan));
            const CUserLanguageScope userLanguage;
            out.Message(std::string(UnreadableFoldersMessage(result.scan).View()));
        }
    }
    out.ClearProgress();
    // Lines that did not go out (a full disk, a closed pipe) make the run a failed one, and its
    // files are not written; the end of the job says why the lines failed.
    const bool bLinesWritten = out.Flush();
    if (!bLinesWritten)
        status = kUsage;
    // A stop signal that came after the last file was read: said before what it leaves unwritten.
    out.NoteStop();

    const char* notWritten = WhyRunFilesAreNotWritten(status, result, bFailed, bLinesWritten);
    if (notWritten) {
        if (!o.recordPath.empty())
            PrintMessage(Translated("%s, so the record was not written: %s", notWritten, o.recordPath));
        if (!o.sfvPath.empty())
            PrintMessage(Translated("%s, so the SFV file was not written: %s", notWritten, o.sfvPath));
        if (!o.sumsPath.empty())
            PrintMessage(Translated("%s, so the checksum file was not written: %s", notWritten, o.sumsPath));
    } else if (!WriteRunFiles(recorder, result, o)) {
        status = kUsage;
    }
    // The report holds the lines of a run that was not stopped, also of one that found a difference.
    const bool bReportable = !AfxStopSignal() && !bFailed && result.end != RunEnd::kStopped;
    if (pdf && !bReportable)
        PrintMessage(Translated("%s, so the report was not written: %s", notWritten, o.pdfPath));
    else if (pdf && !WriteReport(o, *pdf, printer.Lines()))
        status = kUsage;
    if (status == kVerified && !result.scan.unreadableFolders.empty())
        status = kUnreadableFolders;
    return status;
}
