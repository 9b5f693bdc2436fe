// The Qt backend's start: makes the Qt application and installs the Qt backend around the run.
#include "platform/window/WinMain.h"

#include "platform/core/CException.h"
#include "platform/core/MessageCatalogue.h"
#include "platform/window/CWinApp.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/qt/QtBackend.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int AfxWinMain(int argc, char** argv)
{
    // Before Qt is up and after it has gone, nobody is there to answer: unless the program named
    // a backend for those times, the headless one answers as nobody would.
    if (!AfxGetDefaultBackend())
        AfxSetDefaultBackend(&AfxGetHeadlessBackend());
    QApplication application(argc, argv);
    // Qt's own texts (standard buttons, the Print dialog) in the program's language, where Qt's
    // catalogues are installed (qt6-translations-l10n).
    QTranslator qtTexts;
    if (const std::string language = AfxMessageLanguage();
        !language.empty() && qtTexts.load(QString::fromStdString("qtbase_" + language),
                                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    CWinApp* app = AfxGetApp();
    // What Qt left of the command line: its own options are gone.
    app->m_arguments.clear();
    for (int i = 1; i < argc; ++i)
        app->m_arguments.emplace_back(argv[i]);
    QApplication::setApplicationName(QString::fromUtf8(app->m_strAppName.GetString()));

    if (!app->m_strAppID.IsEmpty())
        QGuiApplication::setDesktopFileName(QString::fromUtf8(app->m_strAppID.GetString()));

    CQtBackend backend;
    AfxSetBackend(&backend);
    int status;
    try {
        // A dialog-based program does all its work in InitInstance and returns FALSE.
        if (app->InitInstance())
            QApplication::exec();
        status = app->ExitInstance();
    } catch (const CException& e) {
        status = AfxStartupFailed(e);
    }
    AfxSetBackend(nullptr);
    return status;
}
