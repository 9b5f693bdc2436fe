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
    // The finder walks the tree without recursion, so no depth is too deep, and lists each real
    // directory once: a link back up the tree, or a second link to one place, adds nothing.
    CTreeFind finder;
    if (finder.FindFile(strDirectory)) {
        while (finder.FindNextFile())
            if (!finder.IsSpecialFile())  // FIFOs, sockets, devices, pseudo files: nothing to verify
                m_SortList.AddString(finder.GetFilePath());
    }
    // Left out as the scan has always done, but counted, so that the run can say so.
    m_nUnreadableFolders = finder.GetUnreadableCount();
    m_strFirstUnreadableFolder = finder.GetFirstUnreadable();
    m_UnreadableFolders.RemoveAll();
    for (const CString& folder : finder.GetUnreadable())
        m_UnreadableFolders.AddTail(folder);
    finder.Close();
}
