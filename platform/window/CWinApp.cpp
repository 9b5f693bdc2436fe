/*
 * Keeps one registered application object in g_app and derives its help file, and its name unless
 * one is given, from the executable's path. The free functions reach that object through
 * AfxGetApp, which makes a fallback when none is registered, so they work without an application.
 * Profile reads and writes pass the registry key and profile name to the backend's store, so
 * SetRegistryKey has to come before the first access meant for the new key.
 */
#include "platform/window/CWinApp.h"

#include "platform/core/CException.h"
#include "platform/core/LastError.h"
#include "platform/posix/ExecutablePath.h"
#include "platform/window/Backend.h"

#include "platform/core/MessageCatalogue.h"

#include <cstdio>
#include <filesystem>

namespace {
CWinApp* g_app = nullptr;
}

CString AfxAppNameFromPath(const CString& path)
{
    // The file name first, then its extension: a dot in a folder name must not cut the path.
    CString name = path.Mid(path.ReverseFind('/') + 1);
    const int dot = name.ReverseFind('.');
    // A dot at position 0 starts no extension: "tool.bin" gives "tool", but ".tool" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

CString AfxHelpFileFromPath(const CString& path)
{
    // For "/opt/x/bin/tool" the folder is "/opt/x/bin", the prefix "/opt/x" and the result
    // "/opt/x/share/doc/tool/tool.md".
    const CString name = AfxAppNameFromPath(path);
    const CString folder = path.Left(path.ReverseFind('/'));     // .../bin
    const CString prefix = folder.Left(folder.ReverseFind('/'));  // ...
    return prefix + "/share/doc/" + name + "/" + name + ".md";
}

CWinApp::CWinApp(LPCTSTR appName)
{
    const CString executable = AfxGetExecutablePath();
    m_strAppName = appName ? CString(appName) : AfxAppNameFromPath(executable);
    m_strHelpFilePath = AfxHelpFileFromPath(executable);
    m_strProfileName = m_strAppName;
    // The first object registers itself; a later one leaves that registration alone.
    if (!g_app)
        g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

int AfxStartupFailed(const CException& e)
{
    const CString detail = AfxGetLastErrorDetail();
    std::fprintf(stderr, "%s: cannot start: %s\n", AfxGetAppName(), (detail.IsEmpty() ? e.GetErrorMessage() : detail).GetString());
    return 1;
}

CString AfxHelpFileInLanguage(const CString& path, const std::string& language)
{
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    // The dot must come after the first character of the file name: a dot in a folder name, a
    // leading dot or no dot returns the path unchanged.
    if (language.empty() || dot <= slash + 1)
        return path;
    const CString translated = path.Left(dot) + "." + language.c_str() + path.Mid(dot);
    std::error_code error;
    // With an error_code a failed lookup gives false instead of throwing, and the untranslated
    // file is used.
    return std::filesystem::is_regular_file(translated.GetString(), error) ? translated : path;
}

// The manual in the language the program speaks, where it has one.
void CWinApp::OnHelp() { AfxGetBackend().ShowHelp(AfxHelpFileInLanguage(m_strHelpFilePath, AfxMessageLanguage())); }

void CWinApp::SetRegistryKey(LPCTSTR key)
{
    m_strRegistryKey = key;
    m_strProfileName = m_strAppName;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue)
{
    auto value = AfxGetBackend().ProfileStore().Read(m_strRegistryKey, m_strProfileName, section, entry);
    return value ? *value : CString(defaultValue);
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    return AfxGetBackend().ProfileStore().Write(m_strRegistryKey, m_strProfileName, section, entry, value) ? TRUE : FALSE;
}

CWinApp* AfxGetApp()
{
    if (g_app)
        return g_app;
    // Headless runs without an application object still have a name and a (memory) store; the
    // stand-in steps aside for an application object made later.
    static CWinApp* const fallback = [] {
        auto* app = new CWinApp;
        // The constructor has just registered the fallback; clearing g_app lets a later
        // application object register itself.
        g_app = nullptr;
        return app;
    }();
    return fallback;
}

CWnd* AfxGetMainWnd() { return AfxGetApp()->m_pMainWnd; }
HWND AfxGetCommonDialogOwner()
{
    if (HWND active = AfxGetActiveDialogWindow())
        return active;
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}
LPCTSTR AfxGetAppName() { return AfxGetApp()->m_strAppName; }
