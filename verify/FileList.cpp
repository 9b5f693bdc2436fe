// The directory scan: every file below the selected directory, ordered by full path through
// the hidden sorted list.
#include "ui/VerifyDlg.h"

BOOL CVerifyDlg::BuildFileList()
{
    m_ResultList.ResetContent();
    m_SortList.ResetContent();
    m_FileList.RemoveAll();

    ScanDirectory(m_strDirectory);

    const int n = m_SortList.GetCount();
    if (n == 0) {
        CString text;
        text.LoadString(IDS_NO_FILES);
        m_ResultList.AddString(text);
        return FALSE;
    }
    CString path;
    for (int i = 0; i < n; ++i) {
        m_SortList.GetText(i, path);
        m_FileList.AddTail(path);
    }
    return TRUE;
}

void CVerifyDlg::ScanDirectory(const CString& strDirectory)
{
    // "/" keeps its separator, so its pattern is "//*"; the listing reads that as "/*".
    CFileFind finder;
    if (finder.FindFile(strDirectory + "/*")) {
        BOOL more;
        do {
            more = finder.FindNextFile();
            if (finder.IsDots())
                continue;
            if (finder.IsDirectory())
                ScanDirectory(finder.GetFilePath());
            else if (!finder.IsSpecialFile())  // FIFOs, sockets, devices: nothing to verify
                m_SortList.AddString(finder.GetFilePath());
        } while (more);
    }
    finder.Close();
}
