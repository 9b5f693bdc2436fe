#pragma once
// The About box: the version record of a file (the program's own by default), as its reader
// reads it, shown in template 103.
#include "about/VersionReader.h"
#include "platform/Afx.h"
#include "res/resource.h"

#include <vector>

class CVersionAboutDlg : public CDialog, public CVersionReader
{
public:
    // Describes the file at `pszFilePath`, or the program's own executable when it is null;
    // `pszName` is the name in the title, by default the file's name.
    explicit CVersionAboutDlg(LPCTSTR pszFilePath = nullptr, LPCTSTR pszName = nullptr, CWnd* pParent = nullptr);
    ~CVersionAboutDlg() override;

    enum { IDD = IDD_VERSION_ABOUT };

    CListBox m_lbItems;
    CString m_strValue;
    char m_szTitle[50];
    // The record's names of the listed items, in the list's order (the list shows them translated).
    std::vector<CString> m_itemKeys;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Gives the items their values, selects the last one and shows its value.
    void FillItemList();
    void OnSelchangeItemList();

    DECLARE_MESSAGE_MAP()
};
