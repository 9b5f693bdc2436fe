// The Qt backend's start: makes the Qt application and installs the Qt backend around the run.
#include "platform/window/WinMain.h"

#include "platform/window/CWinApp.h"
#include "platform/qt/QtBackend.h"

#include <QApplication>

int AfxWinMain(int argc, char** argv)
{
    QApplication application(argc, argv);
    CWinApp* app = AfxGetApp();
    QApplication::setApplicationName(QString::fromUtf8(app->m_strAppName.GetString()));

    CQtBackend backend;
    AfxSetBackend(&backend);
    // A dialog-based program does all its work in InitInstance and returns FALSE.
    if (app->InitInstance())
        QApplication::exec();
    const int status = app->ExitInstance();
    AfxSetBackend(nullptr);
    return status;
}
