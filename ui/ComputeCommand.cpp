// The Compute command: check the input, have the run engine list and read the files, and show
// one line per file and the summary with the verdict as the run goes, with how far it has got
// below the buttons. A run that does not reach its summary says in the list how it ended.
#include "ui/VerifyDlg.h"

#include "platform/core/CUserException.h"
#include "ui/ResultShower.h"
#include "ui/RunControls.h"
#include "verify/ComputeRun.h"
#include "verify/ResultLines.h"
#include "verify/records/RunRecorder.h"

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
    const CBusyScope busy(m_bBusy);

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
    // Each file's CRC is kept for Save Record, which offers the run once it has read every file.
    ForgetRecordedRun();
    auto recorder = std::make_unique<CRunRecorder>(m_strDirectory, true, false);
    CResultShower shower(*this, m_strDirectory, settings.bFileByFile, true, recorder.get());

    BOOL bListed = FALSE;
    CRunResult result;
    CComputeRun run(settings, shower);
    try {
        bListed = BuildFileList(&run);
        if (bListed)
            result = run.ReadFiles(m_FileList, m_Crc, m_Scan);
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
        // How far the run got stays in the corner.
        shower.ShowStoppedFigures();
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
    if (result.ReadEverything())
        KeepRecordedRun(std::move(recorder), result, m_strDirectory);

    m_ResultList.SetTopIndex(m_ResultList.GetCount() - 1);
    GetDlgItem(IDC_PRINT_RESULTS)->EnableWindow(TRUE);
    ReportUnreadableFolders();
    AnnounceResult();
}

BOOL CVerifyDlg::BuildFileList(CComputeRun* run)
{
    m_ResultList.ResetContent();
    m_SortList.ResetContent();
    m_strResultsDirectory = m_strDirectory;
    m_nFilesFound = 0;
    m_nUnreadableFolders = 0;
    CResultShower shower(*this, m_strDirectory, false);
    m_Scan = run ? run->Scan(m_FileList, shower) : ScanTree(m_strDirectory, m_FileList, &shower);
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
