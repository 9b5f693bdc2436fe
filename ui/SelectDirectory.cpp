// Select Directory: choose the folder to verify, show it in the title and keep it for the
// next start.
#include "ui/FolderDialog.h"
#include "ui/VerifyDlg.h"

#include "platform/core/LineEscape.h"

BOOL CVerifyDlg::BrowseForDirectory(const CString& initialPath, LPCTSTR prompt, CString& chosen)
{
    CFolderDialog dialog(prompt, initialPath, 0, this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    chosen = dialog.GetPathName();
    return TRUE;
}

void CVerifyDlg::OnSelectDirectory()
{
    const CBusyScope busy(m_bBusy);
    CString prompt;
    prompt.LoadString(IDS_SELECT_PROMPT);
    if (CString chosen; BrowseForDirectory(m_strDirectory, prompt, chosen))
        SetDirectory(chosen);
    GetDlgItem(IDOK)->SetFocus();
}

void CVerifyDlg::SetDirectory(const CString& directory)
{
    m_strDirectory = directory;
    CString title;
    title.LoadString(IDS_TITLE);
    SetWindowText(title + CString(EscapeResultLine(m_strDirectory.View())));  // a name shown, escaped
    AfxGetApp()->WriteProfileString("USERSETTINGS", "SAVEDPATH", m_strDirectory);
}
