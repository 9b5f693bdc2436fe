// Select Directory: choose the folder to verify, show it in the title and keep it for the
// next start.
#include "ui/FolderDialog.h"
#include "ui/VerifyDlg.h"

#include "platform/core/LineEscape.h"

LPCTSTR CVerifyDlg::BrowseForDirectory(LPCTSTR initialPath, LPCTSTR prompt)
{
    // Lives until the program exits: the text handed back is its buffer, so it stays valid after
    // the call, until the next one.
    static CString s_strResult;
    s_strResult = initialPath ? initialPath : "";
    CFolderDialog dialog(prompt, s_strResult, 0, this);
    if (dialog.DoModal() != IDOK)
        return nullptr;
    s_strResult = dialog.GetPathName();
    return s_strResult;
}

void CVerifyDlg::OnSelectDirectory()
{
    const CBusyScope busy(m_bBusy);
    CString prompt;
    prompt.LoadString(IDS_SELECT_PROMPT);
    if (LPCTSTR chosen = BrowseForDirectory(m_strDirectory, prompt))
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
