#include "app/SingleInstance.h"

#include <cstring>

namespace {
// The text a second start looks for in the window titles.
char s_szSearchText[259];
}  // namespace

CSingleInstance::CSingleInstance(UINT nStringID)
    : m_nStringID(static_cast<int>(nStringID)), m_hMutex(nullptr), m_bFirst(FALSE), m_szName()
{
}

CSingleInstance::~CSingleInstance()
{
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

BOOL CSingleInstance::IsFirstInstance()
{
    // A second mutex of the same name would find the first and answer FALSE, and the first would
    // never be closed.
    if (m_hMutex)
        return m_bFirst;
    if (!LoadStringA(AfxGetResourceHandle(), static_cast<UINT>(m_nStringID), m_szName, sizeof m_szName))
        AfxThrowResourceException();
    m_hMutex = CreateMutexA(nullptr, TRUE, m_szName);
    if (!m_hMutex)
        AfxThrowMemoryException();
    m_bFirst = GetLastError() == ERROR_ALREADY_EXISTS ? FALSE : TRUE;
    return m_bFirst;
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
