#include "app/VerifyApp.h"

#include "app/SingleInstance.h"
#include "ui/VerifyDlg.h"

BEGIN_MESSAGE_MAP(CVerifyApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CVerifyApp::CVerifyApp() = default;
CVerifyApp::~CVerifyApp() = default;

BOOL CVerifyApp::InitInstance()
{
    if (!theSingleInstance.IsFirstInstance()) {
        theSingleInstance.ActivatePrevious(IDS_TITLE);
        return FALSE;
    }
    AfxEnableControlContainer();
    Enable3dControlsStatic();
    SetRegistryKey("Quenvik");

    CVerifyDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The program ends here rather than in a message loop of its own.
    return FALSE;
}
