#pragma once
// The guard that lets the program run once per user: the first start creates the mutex named by
// a string of the resources and holds it to the end; a later start finds it and brings the
// running instance's window forward instead of showing one of its own.
#include "platform/Afx.h"

class CSingleInstance
{
public:
    explicit CSingleInstance(UINT nStringID);
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // TRUE when no instance held the mutex before; loads the name now, on first use. Asked
    // again, it gives the first answer: the guard holds one mutex, which its destructor closes.
    // Throws CResourceException when the string is missing, CMemoryException when the mutex
    // cannot be created.
    BOOL IsFirstInstance();
    // Brings forward the first top-level window whose title contains string nStringID.
    void ActivatePrevious(UINT nStringID);

    int m_nStringID;  // the string that names the mutex
    HANDLE m_hMutex;
    BOOL m_bFirst;  // the check's answer, once m_hMutex is held
    char m_szName[260];
};

// The window search: lParam is the search text. FALSE (stop) once a window matched.
BOOL FindPreviousWindowProc(HWND hWnd, LPARAM lParam);
