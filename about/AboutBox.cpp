// CVersionAboutDlg as a dialog: the About box of template 103.
#include "about/VersionAboutDlg.h"

BEGIN_MESSAGE_MAP(CVersionAboutDlg, CDialog)
ON_LBN_SELCHANGE(IDC_ITEM_LIST, OnSelchangeItemList)
END_MESSAGE_MAP()

namespace {
// The items every About box lists; "PrivateBuild" and "SpecialBuild" follow when flagged.
const LPCTSTR kItemNames[] = {
    "Language",        "CompanyName",  "ProductName",      "ProductVersion",
    "LegalTrademarks", "InternalName", "OriginalFilename", "Comments",
};
}  // namespace

void CVersionAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ITEM_LIST, m_lbItems);
    DDX_Text(pDX, IDC_COPYRIGHT, m_strCopyright);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_FILE_VERSION, m_strFileVersion);
    DDX_Text(pDX, IDC_ITEM_VALUE, m_strValue);
    DDX_Text(pDX, IDC_PRERELEASE, m_strPreRelease);
    DDX_Text(pDX, IDC_DEBUG, m_strDebug);
}

BOOL CVersionAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (LPCTSTR name : kItemNames)
        m_lbItems.AddString(name);
    EnsureLoaded();
    SetWindowText(m_szTitle);
    UpdateData(FALSE);
    FillItemList();
    return TRUE;  // the focus goes to the first tab stop, the item list
}

void CVersionAboutDlg::FillItemList()
{
    // Also after a read that stopped early, with whatever flags it got.
    if (m_dwFileFlags & VS_FF_PRIVATEBUILD)
        m_lbItems.AddString("PrivateBuild");
    if (m_dwFileFlags & VS_FF_SPECIALBUILD)
        m_lbItems.AddString("SpecialBuild");

    const int nCount = m_lbItems.GetCount();
    if (m_bLoaded) {
        m_lbItems.SetItemData(0, reinterpret_cast<LPARAM>(m_szLanguage));
        for (int i = 1; i < nCount; ++i) {
            CString strName;
            m_lbItems.GetText(i, strName);
            m_lbItems.SetItemData(i, reinterpret_cast<LPARAM>(QueryString(strName)));
        }
    }
    // Selecting by program sends no notification.
    m_lbItems.SetCurSel(nCount - 1);
    OnSelchangeItemList();
}

void CVersionAboutDlg::OnSelchangeItemList()
{
    if (!m_bLoaded)
        return;
    const int nSelected = m_lbItems.GetCurSel();
    if (nSelected == LB_ERR)
        return;
    const auto pszValue = reinterpret_cast<LPCTSTR>(m_lbItems.GetItemData(nSelected));
    GetDlgItem(IDC_ITEM_VALUE)->EnableWindow(pszValue != nullptr);
    m_strValue = pszValue ? pszValue : "[none]";
    UpdateData(FALSE);
}
