// The Compute command: check the input, have the run engine list and read the files, and show
// one line per file and the summary with the verdict as the run goes, with how far it has got
// below the buttons. A run that does not reach its summary says in the list how it ended.
#include "ui/VerifyDlg.h"
#include "platform/core/MessageCatalogue.h"

#include "platform/core/CUserException.h"
#include "ui/RunControls.h"
#include "verify/ComputeRun.h"
#include "verify/ResultLines.h"
#include "verify/RunPace.h"

namespace {
// Often enough to see a long file move (at least four times a second), seldom enough to cost
// the run nothing.
constexpr std::chrono::milliseconds kProgressInterval(200);

// The end of a long path, which names the file: "...photos/2024/img_0031.jpg".
CString PathTail(const CString& path)
{
    constexpr int kKeep = 48;
    int characters = 0;
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if ((static_cast<unsigned char>(path[i]) & 0xC0) == 0x80)
            continue;  // never cut inside a UTF-8 sequence
        if (++characters == kKeep)
            return i == 0 ? path : "..." + path.Mid(i);
    }
    return path;
}
}  // namespace

// The run as the window shows it: each file's line as soon as the file is read, and the file
// being read with the run's progress in the status text.
class CVerifyDlg::CResultShower : public CRunObserver
{
public:
    CResultShower(CVerifyDlg& dialog, bool bFileByFile) : m_dialog(dialog), m_bFileByFile(bFileByFile) {}

    void OnScanProgress(int nFilesFound, const CString&) override
    {
        m_dialog.m_nFilesFound = nFilesFound;
        if (!m_scanPace.Due(kProgressInterval))
            return;
        CString text;
        text.Format(AfxTranslate("Listing files: %s found"), CRunPace::FilesText(nFilesFound).GetString());
        ShowProgress(text);
    }
    void OnFileStarted(int, const CString& strPath) override
    {
        m_dialog.m_strCurrentFile = strPath;
        m_bReading = true;
    }
    void OnProgress(const CRunProgress& progress) override
    {
        if (!m_pace.IsStarted()) {
            m_pace.Start();
        } else if (++m_nSinceClock < 8 || (m_nSinceClock = 0, !m_pace.Due(kProgressInterval))) {
            return;  // the clock only every 8th chunk or file: a fraction of a millisecond
        }
        CString text;
        if (m_bReading) {  // before the first file, the current file is still the last run's
            const int cut = m_dialog.m_strDirectory.GetLength();
            const CString& path = m_dialog.m_strCurrentFile;
            text = "Reading " + PathTail(cut < path.GetLength() ? path.Mid(cut) : path);
        }
        text += "\n" + CRunPace::DoneText(progress) + "\n" + m_pace.PaceText(progress);
        ShowProgress(text);
    }
    void OnFileDone(const CFileDigest& digest) override
    {
        m_dialog.m_ResultList.AddString(FileResultLine(digest, m_dialog.m_strDirectory.GetLength(), m_bFileByFile));
    }

private:
    void ShowProgress(const CString& text) { m_dialog.GetDlgItem(IDC_PROGRESS)->SetWindowText(text); }

    CVerifyDlg& m_dialog;
    bool m_bFileByFile;
    CRunPace m_pace, m_scanPace;
    bool m_bReading = false;
    int m_nSinceClock = 0;
};

void CVerifyDlg::OnOK()
{
    if (m_strDirectory.IsEmpty()) {
        AfxMessageBox(IDS_SELECT_DIRECTORY, MB_OK);
        OnSelectDirectory();
        if (m_strDirectory.IsEmpty())
            return;  // the picker was cancelled: so is the command
    }

    // Ended on every way out, also when a file error leaves the run.
    CWaitCursor wait;

    m_ExpectedEdit.GetWindowText(m_strExpectedCrc);
    m_strExpectedCrc.MakeUpper();
    m_ExpectedEdit.SetWindowText(m_strExpectedCrc);

    const BOOL bWholeDisk = IsDlgButtonChecked(IDC_WHOLE_DISK);
    if (bWholeDisk && !m_bCrcUnknown && m_strExpectedCrc.GetLength() < 8) {
        AfxMessageBox(IDS_ENTER_CRC, MB_OK);
        return;
    }

    GetDlgItem(IDOK)->SetFocus();
    CRunControls controls(*this);
    CRunSettings settings;
    settings.strDirectory = m_strDirectory;
    settings.bFileByFile = IsDlgButtonChecked(IDC_FILE_BY_FILE);
    settings.nJobs = m_nReadJobs;
    settings.bMeasureBytes = true;
    CResultShower shower(*this, settings.bFileByFile);

    BOOL bListed = FALSE;
    CRunResult result;
    try {
        bListed = BuildFileList();
        if (bListed)
            result = CComputeRun(settings, shower).ReadFiles(m_FileList, m_Crc, m_Scan);
    } catch (const CUserException&) {  // a stop during the scan
        m_ResultList.AddString(StoppedLine(0, 0, false));
        result.end = RunEnd::kStopped;
    }
    controls.Restore();
    if (!bListed && result.end != RunEnd::kStopped) {
        ReportUnreadableFolders();
        AnnounceResult();
        return;
    }
    if (result.end != RunEnd::kCompleted) {
        // The lines so far stay, with the reason they end there; they can be printed and copied.
        if (result.end == RunEnd::kFileError)
            m_ResultList.AddString(StoppedAtLine(result.strFirstErrorFile, m_strDirectory.GetLength(),
                                                 result.firstError->GetErrorMessage()));
        else if (bListed)
            m_ResultList.AddString(StoppedLine(result.nFilesRead, result.nFiles, true));
        m_ResultList.SetTopIndex(m_ResultList.GetCount() - 1);
        GetDlgItem(IDC_PRINT_RESULTS)->EnableWindow(TRUE);
        if (result.end == RunEnd::kFileError)
            throw *result.firstError;  // shown by the dispatch, as every file error is (the box tells it)
        AnnounceResult();
        return;  // no summary claims a result
    }

    AddSummary();

    m_ResultList.SetTopIndex(m_ResultList.GetCount() - 1);
    GetDlgItem(IDC_PRINT_RESULTS)->EnableWindow(TRUE);
    ReportUnreadableFolders();
    AnnounceResult();
}

BOOL CVerifyDlg::BuildFileList()
{
    m_ResultList.ResetContent();
    m_SortList.ResetContent();
    m_strResultsDirectory = m_strDirectory;
    m_nFilesFound = 0;
    m_nUnreadableFolders = 0;
    CResultShower shower(*this, false);
    m_Scan = ScanTree(m_strDirectory, m_FileList, &shower);
    // Left out as the scan has always done, but counted, so that the run can say so.
    m_nUnreadableFolders = static_cast<int>(m_Scan.unreadableFolders.size());
    m_strFirstUnreadableFolder = m_Scan.strFirstUnreadableFolder;
    if (m_FileList.IsEmpty()) {
        m_ResultList.AddString(NoFilesLine());
        return FALSE;
    }
    return TRUE;
}

void CVerifyDlg::AnnounceResult()
{
    // A screen reader speaks the last line (the verdict) without the user going to the list.
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, m_ResultList.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
}

void CVerifyDlg::AddSummary()
{
    const bool bWholeDisk = IsDlgButtonChecked(IDC_WHOLE_DISK);
    const std::vector<CString> lines =
        SummaryLines(m_FileList.GetCount(), bWholeDisk, m_Crc.m_dwCrc, m_bCrcUnknown ? nullptr : &m_strExpectedCrc);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        m_ResultList.AddString(lines[i]);
        if (i == 0)  // the separator
            m_ResultList.SetTopIndex(m_ResultList.GetCount() - 1);
    }
}

void CVerifyDlg::ReportUnreadableFolders()
{
    if (m_nUnreadableFolders == 0)
        return;
    // In the list too, so that a copied or printed list says what it lacks.
    const CString text = UnreadableFoldersMessage(m_Scan);
    m_ResultList.AddString(text);
    m_ResultList.SetTopIndex(m_ResultList.GetCount() - 1);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
