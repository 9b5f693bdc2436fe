// Save Record and Compare with Record: the window's way to tell later which files changed. The
// record, the compare and their lines are those of quenvik-verify --save and --compare; a
// checksum file of another tool is checked with the lines of quenvik-verify --check.
#include "ui/VerifyDlg.h"

#include "platform/core/CUserException.h"
#include "platform/core/LineEscape.h"
#include "ui/ResultShower.h"
#include "ui/RunControls.h"
#include "verify/ComputeRun.h"
#include "verify/ResultLines.h"
#include "verify/records/ChecksumCheck.h"
#include "verify/records/Compare.h"
#include "verify/records/ComparisonFile.h"
#include "verify/records/OutputFile.h"
#include "verify/records/RunRecorder.h"

#include <cstring>
#include <filesystem>

namespace {
constexpr char kRecordExtension[] = "qvr";

// The proposed name of a record: the directory's last part and the extension ("disc.qvr").
CString RecordFileName(const CString& directory)
{
    const int slash = directory.ReverseFind('/');
    const CString last = directory.Mid(slash + 1);
    return (last.IsEmpty() ? CString("root") : last) + "." + kRecordExtension;
}

// The folder of `path` ("/media" for "/media/disc"); empty for a bare name.
CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash < 0 ? CString() : slash == 0 ? CString("/") : path.Left(slash);
}

void ShowRecordMessage(UINT format, const CString& path, const std::string& reason)
{
    CString pattern, text;
    pattern.LoadString(format);
    text.Format(pattern, EscapeResultLine(path.View()).c_str(), reason.c_str());
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}
// Whether `directory` is a folder a compare or check can read; a message when it is not.
bool IsFolderToCompare(const CString& directory)
{
    std::error_code error;
    if (std::filesystem::is_directory(directory.GetString(), error))
        return true;
    ShowRecordMessage(IDS_ARGUMENT_NOT_USABLE, directory, "not a folder that can be read");
    return false;
}
}  // namespace

// The compare's lines into the result list, as they are found.
class CVerifyDlg::CListCompareSink : public CCompareSink
{
public:
    explicit CListCompareSink(CListBox& list) : m_list(list) {}

    void Difference(const char* kind, std::string_view relativePath, const char* reason) override
    {
        m_list.AddString(CompareDifferenceLine(kind, relativePath, reason));
    }
    void SummaryLine(const CString& text) override { m_list.AddString(text); }

private:
    CListBox& m_list;
};

void CVerifyDlg::KeepRecordedRun(std::unique_ptr<CRunRecorder> recorder, const CRunResult& result,
                                 const CString& directory)
{
    m_pRecorder = std::move(recorder);
    m_recordedResult = result;
    m_strRecordedDirectory = directory;
    if (CMenu* pSysMenu = GetSystemMenu(FALSE))
        pSysMenu->EnableMenuItem(IDM_SAVERECORD, MF_BYCOMMAND | MF_ENABLED);
}

void CVerifyDlg::ForgetRecordedRun()
{
    m_pRecorder.reset();
    if (CMenu* pSysMenu = GetSystemMenu(FALSE))
        pSysMenu->EnableMenuItem(IDM_SAVERECORD, MF_BYCOMMAND | MF_GRAYED);
}

void CVerifyDlg::OnSaveRecord()
{
    const CBusyScope busy(m_bBusy);
    if (!m_pRecorder) {
        AfxMessageBox(IDS_NO_RECORD_AFTER_RUN, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString filter;
    filter.LoadString(IDS_RECORD_FILTER);
    CFileDialog dialog(FALSE, kRecordExtension, RecordFileName(m_strRecordedDirectory),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    dialog.m_request.strInitialDir = FolderOf(m_strRecordedDirectory);
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    // Only a regular file is replaced: a folder, link or device at that name is refused.
    if (const std::string problem = OutputFileProblem(path.GetString()); !problem.empty()) {
        ShowRecordMessage(IDS_RECORD_NOT_WRITTEN, path, problem);
        return;
    }
    if (!m_pRecorder->TooLongForRecord().empty()) {
        ShowRecordMessage(IDS_RECORD_NOT_WRITTEN, path,
                          "a path is too long for a record: " + m_pRecorder->TooLongForRecord());
        return;
    }
    try {
        m_pRecorder->WriteRecord(path, m_recordedResult);
    } catch (const CFileException& e) {
        ShowRecordMessage(IDS_RECORD_NOT_WRITTEN, path, e.GetErrorMessage().GetString());
    }
}

void CVerifyDlg::OnCompareWithRecord()
{
    CString filter;
    filter.LoadString(IDS_COMPARE_FILTER);
    CFileDialog dialog(TRUE, kRecordExtension, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, this);
    // Where Save Record proposes records: beside the selected directory.
    dialog.m_request.strInitialDir = FolderOf(m_strDirectory);
    {
        const CBusyScope busy(m_bBusy);
        if (dialog.DoModal() != IDOK)
            return;
    }
    CompareWithRecord(dialog.GetPathName(), true);
}

void CVerifyDlg::CompareWithRecord(const CString& recordPath, bool bSelectedDirectory)
{
    if (IdentifyComparisonFile(recordPath) == ComparisonFileKind::kChecksums) {
        CheckWithChecksumFile(recordPath, bSelectedDirectory);
        return;
    }
    const CBusyScope busy(m_bBusy);
    CWaitCursor wait;
    VerificationRecord record;
    std::string error;
    if (!ReadComparisonFile(recordPath, record, error)) {
        ShowRecordMessage(IDS_RECORD_NOT_READ, recordPath, error);
        return;
    }
    const CString directory =
        bSelectedDirectory && !m_strDirectory.IsEmpty() ? m_strDirectory : CString(record.Directory().c_str());
    if (!IsFolderToCompare(directory))
        return;

    GetDlgItem(IDOK)->SetFocus();
    CRunControls controls(*this);
    m_ResultList.ResetContent();
    ForgetRecordedRun();
    // The printed header names the tree, the record and when the record was made.
    CString header;
    header.LoadString(IDS_COMPARE_HEADER);
    m_strResultsDirectory.Format(header, directory.GetString(), record.Directory().c_str(), record.Date().c_str());

    CRunSettings settings;
    settings.strDirectory = directory;
    settings.nJobs = m_nReadJobs;
    settings.bMeasureBytes = true;
    settings.bGoOnAfterFileErrors = true;
    settings.hash = record.HashKind();  // the strongest value the record holds
    CListCompareSink sink(m_ResultList);
    CRecordCompare compare(record, directory, sink);
    // Save Record after the compare writes a record of the same kind.
    auto recorder = std::make_unique<CRunRecorder>(directory, true, false, record.HashKind());
    CResultShower shower(*this, directory, false, false, recorder.get());

    // The compare hears of the list and of each file; the shower shows progress and records.
    class CCompareObserver : public CRunObserver
    {
    public:
        CCompareObserver(CResultShower& shower, CRecordCompare& compare, CListBox& list)
            : m_shower(shower), m_compare(compare), m_list(list)
        {
        }
        void OnScanProgress(int nFilesFound, const CString& strPath) override { m_shower.OnScanProgress(nFilesFound, strPath); }
        void OnFilesListed(const CStringList& files, const CTreeScan& scan) override
        {
            m_bListed = true;
            if (files.IsEmpty())
                m_list.AddString(NoFilesLine());  // every file of the record is missing
            m_compare.OnFilesListed(files, scan);
        }
        void OnFileStarted(int nIndex, const CString& strPath) override { m_shower.OnFileStarted(nIndex, strPath); }
        void OnProgress(const CRunProgress& progress) override { m_shower.OnProgress(progress); }
        void OnFileDone(const CFileDigest& digest) override
        {
            m_shower.OnFileDone(digest);
            m_compare.OnFileDone(digest);
        }
        void OnFileError(int nIndex, const CString& strPath, const CFileException& e) override
        {
            m_compare.OnFileError(nIndex, strPath, e);
        }
        bool m_bListed = false;

    private:
        CResultShower& m_shower;
        CRecordCompare& m_compare;
        CListBox& m_list;
    } observer(shower, compare, m_ResultList);

    CRunResult result;
    try {
        result = CComputeRun(settings, observer).Run();
    } catch (const CUserException&) {  // a stop during the scan
        result.end = RunEnd::kStopped;
    }
    controls.Restore();
    if (result.end == RunEnd::kStopped) {
        // Not compared to the end: no count and no verdict, which would call the rest missing.
        m_ResultList.AddString(StoppedLine(result.nFilesRead, result.nFiles, observer.m_bListed));
        shower.ShowStoppedFigures();
    } else {
        const CompareCounts counts = compare.Finish(result);
        m_ResultList.AddString(CompareVerdictLine(counts));
        if (result.ReadEverything())
            KeepRecordedRun(std::move(recorder), result, directory);
    }
    m_ResultList.SetTopIndex(m_ResultList.GetCount() - 1);
    GetDlgItem(IDC_PRINT_RESULTS)->EnableWindow(TRUE);
    if (!result.scan.unreadableFolders.empty())
        AfxMessageBox(UnreadableFoldersMessage(result.scan), MB_OK | MB_ICONEXCLAMATION);
    AnnounceResult();
}

void CVerifyDlg::CheckWithChecksumFile(const CString& path, bool bSelectedDirectory)
{
    const CBusyScope busy(m_bBusy);
    CWaitCursor wait;
    ChecksumFile checksums;
    std::string error;
    if (!checksums.Read(path, std::nullopt, error)) {
        ShowRecordMessage(IDS_CHECKSUMS_NOT_READ, path, error);
        return;
    }
    // The names are relative to the checksum file's own folder, as other tools take them.
    const CString directory = bSelectedDirectory && !m_strDirectory.IsEmpty()
                                  ? m_strDirectory
                                  : CString(std::filesystem::absolute(path.GetString()).parent_path().c_str());
    if (!IsFolderToCompare(directory))
        return;

    GetDlgItem(IDOK)->SetFocus();
    CRunControls controls(*this);
    m_ResultList.ResetContent();
    ForgetRecordedRun();
    CString header;
    header.LoadString(IDS_CHECKSUMS_HEADER);
    m_strResultsDirectory.Format(header, directory.GetString(), path.GetString());

    // The files that are not as the checksum file says, as they are found.
    class CListChecksumSink : public CChecksumSink
    {
    public:
        explicit CListChecksumSink(CListBox& list) : m_list(list) {}
        void Checked(const char* kind, std::string_view name, const char* reason) override
        {
            ++m_nChecked;
            if (std::strcmp(kind, "OK") != 0)
                m_list.AddString(ChecksumFindingLine(kind, name, reason).c_str());
        }
        std::size_t m_nChecked = 0;

    private:
        CListBox& m_list;
    } sink(m_ResultList);

    try {
        const ChecksumCounts counts = CheckChecksumFile(checksums, directory.GetString(), sink);
        m_ResultList.AddString(ChecksumCountLine(counts, checksums.Kind().algorithm).c_str());
        m_ResultList.AddString(ChecksumVerdictLine(counts));
    } catch (const CUserException&) {  // Stop or Escape
        m_ResultList.AddString(ChecksumStoppedLine(sink.m_nChecked, checksums.Entries().size()).c_str());
    }
    controls.Restore();
    m_ResultList.SetTopIndex(m_ResultList.GetCount() - 1);
    GetDlgItem(IDC_PRINT_RESULTS)->EnableWindow(TRUE);
    AnnounceResult();
}
