#pragma once
// The common Open and Save As dialogs: the user picks a file to read, or names one to write.
// The filter is the classic one: pairs of a description and its patterns, each part ended by
// '|', the whole by "||" ("Records (*.qvr)|*.qvr|All files (*)|*||").
#include "platform/window/CWnd.h"

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;  // Save As asks before replacing a file
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;  // Open takes only an existing file

// What the backend shows (Backend::FileDialog).
struct FileDialogRequest
{
    HWND owner = nullptr;
    bool bOpen = true;       // Open, or Save As
    CString strDefaultExt;   // added to a typed name without one ("qvr", no dot)
    CString strFileName;     // proposed name, in strInitialDir
    CString strInitialDir;   // empty: the backend's choice
    CString strFilter;       // as CFileDialog takes it
    DWORD flags = 0;
    // The file type of the filter shown first, counted from 1; afterwards the one chosen.
    int nFilterIndex = 1;
};

class CFileDialog
{
public:
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);

    // IDOK with a path chosen, IDCANCEL otherwise (and always where nobody can answer).
    INT_PTR DoModal();
    // The full path chosen.
    CString GetPathName() const { return m_strPathName; }

    FileDialogRequest m_request;

private:
    CString m_strPathName;
};
