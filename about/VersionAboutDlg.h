#pragma once
// The About box, and the reader of a file's version record: an object that is never shown is
// simply a reader (Print Results uses one for the product name and file version). The record
// is read on the first need of each object and kept until the object is destroyed.
#include "platform/Afx.h"
#include "res/resource.h"

#include <vector>

class CVersionAboutDlg : public CDialog
{
public:
    // Describes the file at `pszFilePath`, or the program's own executable when it is null;
    // `pszName` is the name in the title, by default the file's name.
    explicit CVersionAboutDlg(LPCTSTR pszFilePath = nullptr, LPCTSTR pszName = nullptr, CWnd* pParent = nullptr);
    ~CVersionAboutDlg() override;

    enum { IDD = IDD_VERSION_ABOUT };

    // Reads the record; TRUE when its texts were read. A success is never repeated.
    BOOL ReadVersionInfo();
    CString GetFileVersion();
    CString GetProductName();

    CListBox m_lbItems;
    CString m_strCopyright;
    CString m_strDescription;
    CString m_strFileVersion;
    CString m_strValue;
    CString m_strPreRelease;
    CString m_strDebug;
    CString m_strProductName;
    BOOL m_bLoaded;
    char m_szTitle[50];
    char m_szFilePath[MAX_PATH];
    char m_szPrefix[sizeof "\\StringFileInfo\\040904B0\\"];
    DWORD m_dwFileFlags;
    BYTE* m_pVersionData;  // the record's copy; the list's item values point into it
    char m_szLanguage[50];
    // The record's names of the listed items, in the list's order (the list shows them translated).
    std::vector<CString> m_itemKeys;
    // The program's own file (no path given): its texts are the program's, and translated.
    bool m_bOwnFile;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Gives the items their values, selects the last one and shows its value.
    void FillItemList();
    void OnSelchangeItemList();

    DECLARE_MESSAGE_MAP()

private:
    // Applies the lazy rule: reads the record unless a read has succeeded.
    void EnsureLoaded();
    // The record's text `name` of the string table m_szPrefix names; null when there is none.
    LPCTSTR QueryString(LPCTSTR name) const;
};
