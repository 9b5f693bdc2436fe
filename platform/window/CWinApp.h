#pragma once
// The application object: its name, its main window and the per-user profile store.
#include "platform/window/AppName.h"
#include "platform/window/CWnd.h"
#include "platform/window/CommandLineInfo.h"

#include <string>
#include <vector>

// The standard help command (F1 in a dialog).
constexpr UINT ID_HELP = 0xE146;

class CWinApp : public CCmdTarget
{
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return 0; }

    // The standard help handler: shows the help file (m_strHelpFilePath) in a help window.
    void OnHelp();
    // The desktop entry that stands for the program (its reverse-DNS id): the desktop shows
    // that entry's name and icon for the program's windows.
    void SetAppID(LPCTSTR id) { m_strAppID = id; }
    // Fills `info` from the command line's arguments (m_arguments).
    void ParseCommandLine(CCommandLineInfo& info) const { info.Parse(m_arguments); }
    // The three-dimensional look of dialog controls: the window system's own look here.
    BOOL Enable3dControlsStatic() { return TRUE; }

    // From now on the profile functions use the store under this organisation name.
    void SetRegistryKey(LPCTSTR key);
    // The stored text, or `defaultValue` (empty when null) when there is none.
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);

    CString m_strAppName;      // the executable's file name without its extension, unless given
    CString m_strRegistryKey;
    CString m_strProfileName;  // equals the application name
    // The manual, named after the executable: <prefix>/share/doc/<name>/<name>.md (where the
    // distribution keeps documents) for the executable <prefix>/<folder>/<name> (bin/ when
    // installed, app/ in the build tree).
    CString m_strHelpFilePath;
    CString m_strAppID;
    // The command line after the program's name, without what the window system took (-platform, ...).
    std::vector<CString> m_arguments;
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The window a common dialog without an owner of its own belongs to: the innermost dialog, else
// the main window (null when there is neither).
HWND AfxGetCommonDialogOwner();
// The application name the executable's path gives: its file name without the extension.
CString AfxAppNameFromPath(const CString& path);
// The help file of the executable at `path`.
CString AfxHelpFileFromPath(const CString& path);
// The help file `path` in `language` ("de"): the file beside it with the language before its
// extension ("quenvik.de.md") where there is one, else `path` itself (English, or no language).
CString AfxHelpFileInLanguage(const CString& path, const std::string& language);
// What the start-up does with a framework exception that InitInstance lets escape: the reason
// on stderr, before any window; the exit status (non-zero).
int AfxStartupFailed(const class CException& e);
// Dialogs may host ActiveX controls; none exist here, so there is nothing to enable.
inline void AfxEnableControlContainer() {}
