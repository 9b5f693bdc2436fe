#pragma once
// The application object: its name, its main window and the per-user profile store.
#include "platform/window/CWnd.h"

class CWinApp : public CCmdTarget
{
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return 0; }

    // From now on the profile functions use the store under this organisation name.
    void SetRegistryKey(LPCTSTR key);
    // The stored text, or `defaultValue` (empty when null) when there is none.
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);

    CString m_strAppName;      // the executable's file name without its extension, unless given
    CString m_strRegistryKey;
    CString m_strProfileName;  // equals the application name
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
// The application name the executable's path gives: its file name without the extension.
CString AfxAppNameFromPath(const CString& path);
