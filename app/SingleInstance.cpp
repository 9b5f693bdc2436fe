#include "app/SingleInstance.h"

#include <cstring>

namespace {
// The text a second start looks for in the window titles.
char s_szSearchText[259];
}  // namespace

CSingleInstance::CSingleInstance(UINT nStringID)
    : m_nNameSource(1), m_nStringID(static_cast<int>(nStringID)), m_hMutex(nullptr), m_szName()
{
}

CSingleInstance::~CSingleInstance()
{
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

BOOL CSingleInstance::IsFirstInstance()
{
    if (m_nNameSource == 1 &&
        !LoadStringA(AfxGetResourceHandle(), static_cast<UINT>(m_nStringID), m_szName, sizeof m_szName))
        AfxThrowResourceException();
    m_hMutex = CreateMutexA(nullptr, TRUE, m_szName);
    if (!m_hMutex)
        AfxThrowMemoryException();
    return GetLastError() == ERROR_ALREADY_EXISTS ? FALSE : TRUE;
}

void CSingleInstance::ActivatePrevious(UINT nStringID)
{
    if (!LoadStringA(AfxGetResourceHandle(), nStringID, s_szSearchText, sizeof s_szSearchText))
        AfxThrowResourceException();
    EnumWindows(FindPreviousWindowProc, reinterpret_cast<LPARAM>(s_szSearchText));
}

BOOL FindPreviousWindowProc(HWND hWnd, LPARAM lParam)
{
    char szTitle[255];
    if (GetWindowTextA(hWnd, szTitle, sizeof szTitle) < 2)
        return TRUE;
    // Both texts are UTF-8, so a byte match always starts and ends on whole characters.
    if (std::strstr(szTitle, reinterpret_cast<const char*>(lParam))) {
        SetForegroundWindow(hWnd);
        return FALSE;
    }
    return TRUE;
}
