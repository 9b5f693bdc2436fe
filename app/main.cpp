// Quenvik: one instance per user, the main window run modally until the user leaves it.
#include "app/HelpOption.h"
#include "app/VerifyApp.h"
#include "platform/core/UserLanguages.h"
#include "platform/window/WinMain.h"
#include "res/AppResources.h"
#include "res/resource.h"

CVerifyApp theApp;
CSingleInstance theSingleInstance(IDS_TITLE);

int main(int argc, char** argv)
{
    AfxSetResourceModule(&g_appResources);
    // The window, its boxes and its report speak the user's language.
    AfxSetResourceLanguages(AfxUserLanguages(), true);
    if (IsHelpRequested(argc, argv))
        return PrintProgramHelp(stdout);
    // The desktop entry installed with the program: the desktop shows its name and icon.
    theApp.SetAppID(QUENVIK_APP_ID);
    return AfxWinMain(argc, argv);
}
