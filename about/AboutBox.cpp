// CVersionAboutDlg as a dialog: the About box of template 103.
#include "about/VersionAboutDlg.h"
#include "platform/core/MessageCatalogue.h"

#include <cstring>
#include <vector>

BEGIN_MESSAGE_MAP(CVersionAboutDlg, CDialog)
ON_LBN_SELCHANGE(IDC_ITEM_LIST, OnSelchangeItemList)
END_MESSAGE_MAP()

namespace {
// The items every About box lists, by the names the version record gives them, and as the list
// shows them in the user's language; "PrivateBuild" and "SpecialBuild" follow when flagged.
struct AboutItem
{
    LPCTSTR key;
    LPCTSTR shown;
};

std::vector<AboutItem> ItemsListed()
{
    return {
        {"Language", AfxTranslate("Language")},
        {"CompanyName", AfxTranslate("CompanyName")},
        {"ProductName", AfxTranslate("ProductName")},
        {"ProductVersion", AfxTranslate("ProductVersion")},
        {"LegalTrademarks", AfxTranslate("LegalTrademarks")},
        {"InternalName", AfxTranslate("InternalName")},
        {"OriginalFilename", AfxTranslate("OriginalFilename")},
        {"Comments", AfxTranslate("Comments")},
    };
}
}  // namespace

CVersionAboutDlg::CVersionAboutDlg(LPCTSTR pszFilePath, LPCTSTR pszName, CWnd* pParent)
    : CDialog(IDD, pParent), CVersionReader(pszFilePath), m_szTitle()
{
    // "About " and the name: the one given, else the file's name without its directory.
    LPCTSTR name = pszName;
    if (!name) {
        const char* slash = std::strrchr(m_szFilePath, '/');
        name = slash ? slash + 1 : m_szFilePath;
    }
    lstrcpyn(m_szTitle, AfxTranslate("About "), sizeof m_szTitle);
    const std::size_t used = std::strlen(m_szTitle);
    lstrcpyn(m_szTitle + used, name, static_cast<int>(sizeof m_szTitle - used));
}

CVersionAboutDlg::~CVersionAboutDlg() = default;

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
    m_itemKeys.clear();
    for (const AboutItem& item : ItemsListed()) {
        m_lbItems.AddString(item.shown);
        m_itemKeys.emplace_back(item.key);
    }
    EnsureLoaded();
    SetWindowText(m_szTitle);
    UpdateData(FALSE);
    FillItemList();
    return TRUE;  // the focus goes to the first tab stop, the item list
}

void CVersionAboutDlg::FillItemList()
{
    // Also after a read that stopped early, with whatever flags it got.
    if (m_dwFileFlags & VS_FF_PRIVATEBUILD) {
        m_lbItems.AddString(AfxTranslate("PrivateBuild"));
        m_itemKeys.emplace_back("PrivateBuild");
    }
    if (m_dwFileFlags & VS_FF_SPECIALBUILD) {
        m_lbItems.AddString(AfxTranslate("SpecialBuild"));
        m_itemKeys.emplace_back("SpecialBuild");
    }

    const int nCount = m_lbItems.GetCount();
    if (m_bLoaded) {
        m_lbItems.SetItemData(0, reinterpret_cast<LPARAM>(m_szLanguage));
        // Queried by the record's own names, whatever the list shows. The program's own texts
        // (its comments) in the user's language, as the rest of the box is.
        for (int i = 1; i < nCount; ++i) {
            LPCTSTR value = QueryString(m_itemKeys[static_cast<std::size_t>(i)]);
            if (value && m_bOwnFile)
                value = AfxTranslate(value);
            m_lbItems.SetItemData(i, reinterpret_cast<LPARAM>(value));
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
    m_strValue = pszValue ? pszValue : AfxTranslate("[none]");
    UpdateData(FALSE);
}
