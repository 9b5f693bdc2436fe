// Save Record, Save Checksums and Compare with Record: the window's way to tell later which files changed. The
// record, the compare and their lines are those of quenvik-verify --save and --compare; a
// checksum file of another tool is checked with the lines of quenvik-verify --check.
#include "ui/VerifyDlg.h"

#include "platform/core/CUserException.h"
#include "platform/core/LineEscape.h"
#include "platform/core/MessageCatalogue.h"
#include "ui/ResultShower.h"
#include "ui/RunControls.h"
#include "verify/ComputeRun.h"
#include "verify/ResultLines.h"
#include "verify/records/ChecksumCheck.h"
#include "verify/records/Compare.h"
#include "verify/records/ComparisonFile.h"
#include "verify/records/OutputFile.h"
#include "verify/records/RunRecorder.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace {
constexpr char kRecordExtension[] = "qvr";
// The Save dialog's file type of a record with each file's SHA-256 (IDS_RECORD_FILTER).
constexpr int kSha256RecordType = 2;

// The hashes that Save Checksums offers, in the order of its file types (IDS_SUMS_FILTER).
constexpr DigestKind kSumsKinds[] = {
    DigestKind::kSha256, DigestKind::kSha512, DigestKind::kBlake2b,  DigestKind::kXxh128, DigestKind::kXxh3,   DigestKind::kXxh64,
    DigestKind::kSha3_256, DigestKind::kSha3_512, DigestKind::kSha384, DigestKind::kSha224, DigestKind::kSha1, DigestKind::kMd5,
};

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
// Whether the file `path` is to lie in the tree of `directory`: its folder, links followed, is
// the directory or one below it.
bool LiesInTree(const CString& path, const CString& directory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::absolute(path.GetString(), error).parent_path(), error);
    if (error)
        return false;
    const fs::path tree = fs::canonical(directory.GetString(), error);
    if (error)
        return false;
    return std::mismatch(tree.begin(), tree.end(), folder.begin(), folder.end()).first == tree.end();
}

// Whether `directory` is a folder a compare or check can read; a message when it is not.
bool IsFolderToCompare(const CString& directory)
{
    std::error_code error;
    if (std::filesystem::is_directory(directory.GetString(), error))
        return true;
    ShowRecordMessage(IDS_ARGUMENT_NOT_USABLE, directory, AfxTranslate("not a folder that can be read"));
    return false;
}
}  // namespace

// The compare's lines into the result list, as they are found.
class CVerifyDlg::CListCompareSink : public CCompareSink
{
public:
    explicit CListCompareSink(CListBox& list) : m_list(list) {}

    void Difference(FileFinding kind, std::string_view relativePath, const char* reason) override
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
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        pSysMenu->EnableMenuItem(IDM_SAVERECORD, MF_BYCOMMAND | MF_ENABLED);
        pSysMenu->EnableMenuItem(IDM_SAVECHECKSUMS, MF_BYCOMMAND | MF_ENABLED);
    }
}

void CVerifyDlg::ForgetRecordedRun()
{
    m_pRecorder.reset();
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        pSysMenu->EnableMenuItem(IDM_SAVERECORD, MF_BYCOMMAND | MF_GRAYED);
        pSysMenu->EnableMenuItem(IDM_SAVECHECKSUMS, MF_BYCOMMAND | MF_GRAYED);
    }
}

void CVerifyDlg::OnSaveRecord()
{
    const CBusyScope busy(m_bBusy);
    if (!m_pRecorder) {
        AfxMessageBox(IDS_NO_RECORD_AFTER_RUN, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The file types: a record (version 1, from the run kept), one with each file's SHA-256
    // (version 2), and any name at all, which is a record of version 1.
    CString filter;
    filter.LoadString(IDS_RECORD_FILTER);
    CFileDialog dialog(FALSE, kRecordExtension, RecordFileName(m_strRecordedDirectory),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    dialog.m_request.strInitialDir = FolderOf(m_strRecordedDirectory);
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    const bool bSha256 = dialog.m_request.nFilterIndex == kSha256RecordType;
    // Only a regular file is replaced: a folder, link or device at that name is refused.
    if (const std::string problem = OutputFileProblem(path.GetString()); !problem.empty()) {
        ShowRecordMessage(IDS_RECORD_NOT_WRITTEN, path, problem);
        return;
    }
    // A record in the tree it records is one more file of the tree at the next compare.
    if (LiesInTree(path, m_strRecordedDirectory)) {
        CString pattern, question;
        pattern.LoadString(IDS_RECORD_INSIDE_TREE);
        question.Format(pattern, EscapeResultLine(path.View()).c_str(),
                        EscapeResultLine(m_strRecordedDirectory.View()).c_str());
        if (AfxMessageBox(question, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) != IDYES)
            return;
    }

    // The record holds the values of one read: the kept run's, or, for the SHA-256 that the
    // kept run did not make, those of a new read that makes both.
    const CRunRecorder* recorder = m_pRecorder.get();
    const CRunResult* result = &m_recordedResult;
    std::unique_ptr<CRunRecorder> hashedRecorder;
    CRunResult hashedResult;
    if (bSha256 && !m_pRecorder->HasHash()) {
        hashedRecorder = std::make_unique<CRunRecorder>(m_strRecordedDirectory, true, false, DigestKind::kSha256);
        if (!ReadAgainWithHash(path, *hashedRecorder, hashedResult, DigestKind::kSha256, IDS_RECORD_NOT_WRITTEN,
                               IDS_RECORD_NOT_SAVED_STOPPED))
            return;
        recorder = hashedRecorder.get();
        result = &hashedResult;
    }
    if (!recorder->TooLongForRecord().empty()) {
        ShowRecordMessage(IDS_RECORD_NOT_WRITTEN, path,
                          AfxTranslate("a path is too long for a record: ") + recorder->TooLongForRecord());
        return;
    }
    try {
        recorder->WriteRecord(path, *result);
    } catch (const CFileException& e) {
        ShowRecordMessage(IDS_RECORD_NOT_WRITTEN, path, e.GetErrorMessage().GetString());
        return;
    }
    // Said where the run's progress is shown; the next run's progress takes its place.
    const int slash = path.ReverseFind('/');
    CString pattern, saved;
    pattern.LoadString(IDS_RECORD_SAVED);
    saved.Format(pattern, EscapeResultLine(path.Mid(slash + 1).View()).c_str(),
                 EscapeResultLine(FolderOf(path).View()).c_str());
    GetDlgItem(IDC_PROGRESS)->SetWindowText(saved);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, GetDlgItem(IDC_PROGRESS)->m_hWnd, OBJID_CLIENT, CHILDID_SELF);
    if (hashedRecorder && (hashedResult.nFiles != m_recordedResult.nFiles ||
                           hashedResult.dwCumulative != m_recordedResult.dwCumulative)) {
        CString changed;
        pattern.LoadString(IDS_RECORD_TREE_CHANGED);
        changed.Format(pattern, m_recordedResult.nFiles, CrcText(m_recordedResult.dwCumulative).GetString(),
                       hashedResult.nFiles, CrcText(hashedResult.dwCumulative).GetString());
        AfxMessageBox(changed, MB_OK | MB_ICONEXCLAMATION);
    }
}

bool CVerifyDlg::ReadAgainWithHash(const CString& path, CRunRecorder& recorder, CRunResult& result, DigestKind kind,
                                   UINT nNotWritten, UINT nStopped)
{
    // Under the run's controls: progress below the buttons, Stop and Escape stop it.
    GetDlgItem(IDOK)->SetFocus();
    CWaitCursor wait;
    CRunControls controls(*this);
    CRunSettings settings;
    settings.strDirectory = m_strRecordedDirectory;
    settings.nJobs = m_nReadJobs;
    settings.bMeasureBytes = true;
    settings.hash = kind;
    CResultShower shower(*this, m_strRecordedDirectory, false, false, &recorder);
    try {
        result = CComputeRun(settings, shower).Run();
    } catch (const CUserException&) {  // a stop during the scan
        result.end = RunEnd::kStopped;
    }
    controls.Restore();
    switch (result.end) {
    case RunEnd::kStopped: {
        CString stopped;
        stopped.LoadString(nStopped);
        GetDlgItem(IDC_PROGRESS)->SetWindowText(stopped);
        return false;
    }
    case RunEnd::kFileError:
        ShowRecordMessage(nNotWritten, path, result.firstError->GetErrorMessage().GetString());
        return false;
    case RunEnd::kNoFiles:
        ShowRecordMessage(nNotWritten, path, CString(NoFilesLine()).GetString());
        return false;
    case RunEnd::kCompleted:
        break;
    }
    if (!result.ReadEverything()) {  // a folder that could not be listed
        ShowRecordMessage(nNotWritten, path, UnreadableFoldersMessage(result.scan).GetString());
        return false;
    }
    return true;
}

void CVerifyDlg::OnSaveChecksums()
{
    const CBusyScope busy(m_bBusy);
    if (!m_pRecorder) {
        AfxMessageBox(IDS_NO_RECORD_AFTER_RUN, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString filter;
    filter.LoadString(IDS_SUMS_FILTER);
    const int slash = m_strRecordedDirectory.ReverseFind('/');
    const CString last = m_strRecordedDirectory.Mid(slash + 1);
    CFileDialog dialog(FALSE, "sha256", (last.IsEmpty() ? CString("root") : last) + ".sha256",
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    dialog.m_request.strInitialDir = FolderOf(m_strRecordedDirectory);
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    const std::size_t type = static_cast<std::size_t>(std::max(1, static_cast<int>(dialog.m_request.nFilterIndex)));
    const DigestKind kind = type <= std::size(kSumsKinds) ? kSumsKinds[type - 1] : DigestKind::kSha256;
    // As quenvik-verify --sums: only a regular file is replaced, and never a file of the tree.
    std::string problem = OutputFileProblem(path.GetString());
    if (problem.empty() && LiesInTree(path, m_strRecordedDirectory) && std::filesystem::exists(path.GetString()))
        problem = AfxTranslate("it is a file of the tree being read");
    if (!problem.empty()) {
        ShowRecordMessage(IDS_SUMS_NOT_WRITTEN, path, problem);
        return;
    }
    // The kept run made no hash: one more read makes it, beside the CRC, as a run with --sums.
    CRunRecorder recorder(m_strRecordedDirectory, false, false, kind);
    recorder.KeepSums(false);
    CRunResult result;
    if (!ReadAgainWithHash(path, recorder, result, kind, IDS_SUMS_NOT_WRITTEN, IDS_SUMS_NOT_SAVED_STOPPED))
        return;
    try {
        recorder.WriteSums(path);
    } catch (const CFileException& e) {
        ShowRecordMessage(IDS_SUMS_NOT_WRITTEN, path, e.GetErrorMessage().GetString());
        return;
    }
    CString pattern, saved;
    pattern.LoadString(IDS_SUMS_SAVED);
    saved.Format(pattern, EscapeResultLine(path.Mid(path.ReverseFind('/') + 1).View()).c_str(),
                 EscapeResultLine(FolderOf(path).View()).c_str());
    GetDlgItem(IDC_PROGRESS)->SetWindowText(saved);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, GetDlgItem(IDC_PROGRESS)->m_hWnd, OBJID_CLIENT, CHILDID_SELF);
    if (!recorder.LeftOutOfSums().empty()) {
        CString leftOut;
        pattern.LoadString(IDS_SUMS_LEFT_OUT);
        leftOut.Format(pattern, static_cast<int>(recorder.LeftOutOfSums().size()),
                       EscapeResultLine(recorder.LeftOutOfSums().front()).c_str());
        AfxMessageBox(leftOut, MB_OK | MB_ICONEXCLAMATION);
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
        void Checked(FileFinding kind, std::string_view name, const char* reason) override
        {
            ++m_nChecked;
            if (kind != FileFinding::kOk)
                m_list.AddString(ChecksumFindingLine(kind, name, reason));
        }
        std::size_t m_nChecked = 0;

    private:
        CListBox& m_list;
    } sink(m_ResultList);

    try {
        const ChecksumCounts counts = CheckChecksumFile(checksums, directory.GetString(), sink);
        m_ResultList.AddString(ChecksumCountLine(counts, checksums.Kind().algorithm));
        m_ResultList.AddString(ChecksumVerdictLine(counts));
    } catch (const CUserException&) {  // Stop or Escape
        m_ResultList.AddString(ChecksumStoppedLine(sink.m_nChecked, checksums.Entries().size()));
    }
    controls.Restore();
    m_ResultList.SetTopIndex(m_ResultList.GetCount() - 1);
    GetDlgItem(IDC_PRINT_RESULTS)->EnableWindow(TRUE);
    AnnounceResult();
}
