// Quenvik: the main window, run modally until the user leaves it.
#include "platform/Afx.h"
#include "platform/window/WinMain.h"
#include "res/AppResources.h"
#include "ui/VerifyDlg.h"

namespace {
class CQuenvikApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        SetRegistryKey("Quenvik");
        CVerifyDlg dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
        return FALSE;  // the program ends with its dialog
    }
};

CQuenvikApp theApp;
}  // namespace

int main(int argc, char** argv)
{
    AfxSetResourceModule(&g_appResources);
    return AfxWinMain(argc, argv);
}
