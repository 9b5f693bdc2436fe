#pragma once
// The application object: runs once per user, then the main dialog modally; the settings store
// for the selected directory.
#include "app/SingleInstance.h"
#include "platform/Afx.h"

class CVerifyApp : public CWinApp
{
public:
    CVerifyApp();
    ~CVerifyApp() override;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

// The program's two static objects (defined with main): the application object, and after it the
// guard, so that the guard is destroyed first and releases the mutex at exit.
extern CVerifyApp theApp;
extern CSingleInstance theSingleInstance;
