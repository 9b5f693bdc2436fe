#include "ui/VerifyDlg.h"

#include "about/VersionAboutDlg.h"
#include "platform/core/LineEscape.h"
#include "verify/records/RunRecorder.h"

BEGIN_MESSAGE_MAP(CVerifyDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_SELECT_DIRECTORY, OnSelectDirectory)
ON_BN_CLICKED(IDC_CRC_UNKNOWN, OnCrcUnknown)
ON_BN_CLICKED(IDC_WHOLE_DISK, OnWholeDisk)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDC_FILE_BY_FILE, OnFileByFile)
ON_BN_CLICKED(IDC_PRINT_RESULTS, OnPrintResults)
ON_MESSAGE(WM_COPYDATA, OnCopyData)
ON_MESSAGE(WM_OPEN_PENDING, OnOpenPending)
END_MESSAGE_MAP()

CVerifyDlg::CVerifyDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_bCrcUnknown(FALSE), m_hIcon(AfxFindIcon(IDR_MAINFRAME)), m_FileList(10),
      m_nUnreadableFolders(0), m_nFilesFound(0), m_nReadJobs(0), m_bBusy(false)
{
}

CVerifyDlg::~CVerifyDlg() = default;  // here, where CRunRecorder is complete

void CVerifyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SORT_LIST, m_SortList);
    DDX_Control(pDX, IDC_EXPECTED_CRC, m_ExpectedEdit);
    DDX_Control(pDX, IDC_RESULT_LIST, m_ResultList);
    DDX_Check(pDX, IDC_CRC_UNKNOWN, m_bCrcUnknown);
}

BOOL CVerifyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    AddCopyResultsEntry();

    // The About entry at the end of the system menu.
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_strDirectory = AfxGetApp()->GetProfileString("USERSETTINGS", "SAVEDPATH");
    CString title;
    title.LoadString(IDS_TITLE);
    SetWindowText(title + CString(EscapeResultLine(m_strDirectory.View())));  // a name shown, escaped

    m_bCrcUnknown = FALSE;
    m_ExpectedEdit.LimitText(8);
    CheckRadioButton(IDC_WHOLE_DISK, IDC_FILE_BY_FILE, IDC_WHOLE_DISK);
    // The command line's path, once the window is up.
    if (!m_strPendingOpen.IsEmpty())
        PostMessageA(m_hWnd, WM_OPEN_PENDING, 0, 0);
    return TRUE;  // the focus goes to the first tab stop, the Expected CRC field
}

void CVerifyDlg::OnSysCommand(UINT nID, LPARAM)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        const CBusyScope busy(m_bBusy);
        CVersionAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else if ((nID & 0xFFF0) == IDM_COPYRESULTS) {
        OnCopyResults();
    } else if ((nID & 0xFFF0) == IDM_SAVERECORD) {
        OnSaveRecord();
    } else if ((nID & 0xFFF0) == IDM_SAVECHECKSUMS) {
        OnSaveChecksums();
    } else if ((nID & 0xFFF0) == IDM_COMPARERECORD) {
        OnCompareWithRecord();
    } else {
        Default();
    }
}

void CVerifyDlg::AddCopyResultsEntry()
{
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        CString strCopyMenu;
        strCopyMenu.LoadString(IDS_COPY_RESULTS);
        pSysMenu->AppendMenu(MF_SEPARATOR);
        pSysMenu->AppendMenu(MF_STRING, IDM_COPYRESULTS, strCopyMenu);
        CString strSaveMenu, strCompareMenu;
        strSaveMenu.LoadString(IDS_SAVE_RECORD);
        strCompareMenu.LoadString(IDS_COMPARE_WITH_RECORD);
        pSysMenu->AppendMenu(MF_STRING | MF_GRAYED, IDM_SAVERECORD, strSaveMenu);
        CString strSumsMenu;
        strSumsMenu.LoadString(IDS_SAVE_CHECKSUMS);
        pSysMenu->AppendMenu(MF_STRING | MF_GRAYED, IDM_SAVECHECKSUMS, strSumsMenu);
        pSysMenu->AppendMenu(MF_STRING, IDM_COMPARERECORD, strCompareMenu);
    }
}

// Every result line, one per line, as plain text on the clipboard in the form the list shows it
// (a file name that could pass for other lines escaped). Ctrl+C is its shortcut in the whole
// window but the Expected CRC field, which refuses the key.
void CVerifyDlg::OnCopyResults() { m_ResultList.SendMessage(WM_COPY); }

void CVerifyDlg::OnPaint()
{
    if (!IsIconic()) {
        Default();
        return;
    }
    // Minimised: the icon, centred in the client area.
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CVerifyDlg::OnQueryDragIcon() { return m_hIcon; }

void CVerifyDlg::OnCrcUnknown()
{
    UpdateData(TRUE);
    GetDlgItem(IDC_EXPECTED_CRC)->EnableWindow(!m_bCrcUnknown);
}

void CVerifyDlg::OnWholeDisk()
{
    UpdateData(TRUE);
    GetDlgItem(IDC_EXPECTED_CRC)->EnableWindow(!m_bCrcUnknown);
    GetDlgItem(IDC_CRC_UNKNOWN)->EnableWindow(TRUE);
    GetDlgItem(IDC_EXPECTED_LABEL)->EnableWindow(TRUE);
}

void CVerifyDlg::OnFileByFile()
{
    UpdateData(TRUE);
    GetDlgItem(IDC_EXPECTED_CRC)->EnableWindow(FALSE);
    GetDlgItem(IDC_CRC_UNKNOWN)->EnableWindow(FALSE);
    GetDlgItem(IDC_EXPECTED_LABEL)->EnableWindow(FALSE);
}
