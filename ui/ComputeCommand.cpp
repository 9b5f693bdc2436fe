// The Compute command: check the input, have the run engine list and read the files, and show
// one line per file and the summary with the verdict as the run goes.
#include "ui/VerifyDlg.h"

#include "verify/ComputeRun.h"
#include "verify/ResultLines.h"

// The run as the window shows it: each file's line as soon as the file is read.
class CVerifyDlg::CResultShower : public CRunObserver
{
public:
    CResultShower(CVerifyDlg& dialog, bool bFileByFile) : m_dialog(dialog), m_bFileByFile(bFileByFile) {}

    void OnScanProgress(int nFilesFound, const CString&) override { m_dialog.m_nFilesFound = nFilesFound; }
    void OnFileStarted(int, const CString& strPath) override { m_dialog.m_strCurrentFile = strPath; }
    void OnFileDone(const CFileDigest& digest) override
    {
        m_dialog.m_ResultList.AddString(FileResultLine(digest, m_dialog.m_strDirectory.GetLength(), m_bFileByFile));
    }

private:
    CVerifyDlg& m_dialog;
    bool m_bFileByFile;
};

void CVerifyDlg::OnOK()
{
    while (m_strDirectory.IsEmpty()) {
        AfxMessageBox(IDS_SELECT_DIRECTORY, MB_OK);
        OnSelectDirectory();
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

    if (!BuildFileList()) {
        ReportUnreadableFolders();
        AnnounceResult();
        return;
    }

    CRunSettings settings;
    settings.strDirectory = m_strDirectory;
    settings.bFileByFile = IsDlgButtonChecked(IDC_FILE_BY_FILE);
    settings.nJobs = m_nReadJobs;
    CResultShower shower(*this, settings.bFileByFile);
    const CRunResult result = CComputeRun(settings, shower).ReadFiles(m_FileList, m_Crc, m_Scan);
    if (result.end == RunEnd::kFileError)
        throw *result.firstError;  // shown by the dispatch, as every file error is
    if (result.end == RunEnd::kStopped)
        return;  // the user asked to close the window: no summary claims a result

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
    m_nFilesFound = 0;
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
    AfxMessageBox(UnreadableFoldersMessage(m_Scan), MB_OK | MB_ICONEXCLAMATION);
}
