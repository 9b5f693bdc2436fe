// The Compute run: check the input, list the files, feed each through the CRC register, write
// one line per file and the summary with the verdict.
#include "ui/VerifyDlg.h"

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

    // Lets the file layer read ahead: the device stays busy while each file is digested.
    CFileReadPlan readAhead(m_FileList);
    m_Crc.Reset();
    const int nPrefix = m_strDirectory.GetLength();
    m_posNextFile = m_FileList.GetHeadPosition();
    while (m_posNextFile) {
        m_strCurrentFile = m_FileList.GetNext(m_posNextFile);
        CString line = m_strCurrentFile;
        m_Crc.UpdateFile(m_strCurrentFile);
        if (IsDlgButtonChecked(IDC_FILE_BY_FILE)) {
            line += " - ";
            line += m_Crc.GetHexString();
            m_Crc.Reset();
        }
        line = nPrefix < line.GetLength() ? line.Mid(nPrefix) : CString();
        m_ResultList.AddString(line);
    }

    AddSummary();

    m_ResultList.SetTopIndex(m_ResultList.GetCount() - 1);
    GetDlgItem(IDC_PRINT_RESULTS)->EnableWindow(TRUE);
    ReportUnreadableFolders();
    AnnounceResult();
}

void CVerifyDlg::AnnounceResult()
{
    // A screen reader speaks the last line (the verdict) without the user going to the list.
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, m_ResultList.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
}

void CVerifyDlg::AddSummary()
{
    m_ResultList.AddString(CString('-', 50));
    m_ResultList.SetTopIndex(m_ResultList.GetCount() - 1);

    CString format, line;
    format.LoadString(IDS_TOTAL_FILES);
    line.Format(format, m_FileList.GetCount());
    m_ResultList.AddString(line);

    if (!IsDlgButtonChecked(IDC_WHOLE_DISK))
        return;
    const CString actual = m_Crc.GetHexString();
    format.LoadString(IDS_ACTUAL_CRC);
    line.Format(format, actual.GetString());
    m_ResultList.AddString(line);

    if (m_bCrcUnknown)
        return;
    format.LoadString(IDS_EXPECTED_CRC);
    line.Format(format, m_strExpectedCrc.GetString());
    m_ResultList.AddString(line);

    line.LoadString(actual.CompareNoCase(m_strExpectedCrc) == 0 ? IDS_CRC_MATCHES : IDS_CRC_FAILS);
    m_ResultList.AddString(line);
}

void CVerifyDlg::ReportUnreadableFolders()
{
    if (m_nUnreadableFolders == 0)
        return;
    CString format, text;
    format.LoadString(m_nUnreadableFolders == 1 ? IDS_FOLDER_UNREADABLE : IDS_FOLDERS_UNREADABLE);
    text.Format(format, m_nUnreadableFolders, m_strFirstUnreadableFolder.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
