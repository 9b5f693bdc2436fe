#include "app/VerifyApp.h"

#include "app/SingleInstance.h"
#include "platform/core/LineEscape.h"
#include "platform/core/MessageCatalogue.h"
#include "ui/OpenPath.h"
#include "ui/VerifyDlg.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CVerifyApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CVerifyApp::CVerifyApp() = default;
CVerifyApp::~CVerifyApp() = default;

namespace {
// A later start's path goes to the running instance, which opens it unless a run, a dialog or
// a box is open there, and says there what it cannot open (its window is the one in front). This
// start shows no box of its own, which would keep it waiting for a person: what went wrong
// goes to stderr (the status stays 0, as scripts know it).
void HandOverPath(const CString& path)
{
    const COPYDATASTRUCT data{CVerifyDlg::kOpenPathData, static_cast<DWORD>(path.GetLength()), path.GetString()};
    const LRESULT answer = AfxSendToMutexHolder(data);
    if (answer == CVerifyDlg::kOpenTaken)
        return;
    CString pattern, text;
    const std::string shown = EscapeResultLine(path.View());
    if (answer == CVerifyDlg::kOpenRefusedBusy) {
        pattern.LoadString(IDS_BUSY_REFUSED);
        text.Format(pattern, shown.c_str());
    } else {
        pattern.LoadString(IDS_ARGUMENT_NOT_USABLE);
        text.Format(pattern, shown.c_str(), AfxTranslate("the running Quenvik did not take it"));
    }
    std::fprintf(stderr, "%s: %s\n", AfxGetAppName(), text.GetString());
}
}  // namespace

BOOL CVerifyApp::InitInstance()
{
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    // Against this start's working directory, which the running instance does not share.
    const CString path =
        commandLine.m_nShellCommand == CCommandLineInfo::FileOpen ? AbsoluteOpenPath(commandLine.m_strFileName) : CString();

    if (!theSingleInstance.IsFirstInstance()) {
        theSingleInstance.ActivatePrevious(IDS_TITLE);
        if (!path.IsEmpty())
            HandOverPath(path);
        return FALSE;
    }
    AfxEnableControlContainer();
    Enable3dControlsStatic();
    SetRegistryKey("Quenvik");

    CVerifyDlg dlg;
    dlg.m_strPendingOpen = path;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The program ends here rather than in a message loop of its own.
    return FALSE;
}
