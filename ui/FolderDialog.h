#pragma once
// The shell's folder browser, pre-selecting a folder and showing the path of the selection,
// shortened, in its status line.
#include "platform/Afx.h"

class CFolderDialog
{
public:
    CFolderDialog(LPCTSTR title, LPCTSTR initialPath, UINT flags, CWnd* owner);
    virtual ~CFolderDialog();

    // IDOK when a folder with a file-system path was chosen, IDCANCEL otherwise.
    virtual int DoModal();
    CString GetPathName() const { return m_strPath; }
    void SetSelection(LPCTSTR path);
    void SetStatusText(LPCTSTR text);
    // The status-line form of a path: more than 35 characters become the first 35 and "...".
    static CString ShortenPath(const CString& path);

    virtual void OnInitialized();
    virtual void OnSelChanged(LPCITEMIDLIST item);
    virtual void OnBrowseEvent(HWND hwnd, UINT event, LPARAM argument);
    static int BrowseCallback(HWND hwnd, UINT event, LPARAM argument, LPARAM data);

    BROWSEINFOA m_bi;
    CString m_strInitialPath;
    CString m_strPath;
    CString m_strTitle;
    char m_szDisplayName[MAX_PATH];
    char m_szPath[MAX_PATH];
    HWND m_hWndBrowser;
};
