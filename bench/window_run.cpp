// One Compute run of the main window, on the Qt widgets (offscreen), as a person starts it:
// the list, the screen updates during the run and the file reads all as in the program.
//   window_run DIR [ROUNDS]   prints the wall time of each run in seconds, one per line
#include "platform/headless/HeadlessBackend.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/window/UserInput.h"
#include "res/AppResources.h"
#include "ui/VerifyDlg.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_run DIR [ROUNDS]\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    AfxSetResourceModule(&g_appResources);
    AfxSetDefaultBackend(&AfxGetHeadlessBackend());
    QApplication application(qtArgc, argv);
    CQtBackend backend;
    AfxSetBackend(&backend);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    for (int round = 0; round < rounds; ++round) {
        CVerifyDlg dialog;
        dialog.Create();
        QtDialogWindow* window = CQtBackend::WindowOf(dialog.m_hWnd);
        window->ShowAndActivate();
        QCoreApplication::processEvents();
        dialog.m_strDirectory = argv[1];
        dialog.CheckDlgButton(IDC_CRC_UNKNOWN, BST_CHECKED);
        dialog.m_bCrcUnknown = TRUE;
        const auto start = std::chrono::steady_clock::now();
        window->Route([&dialog] { AfxUserPressEnter(dialog.m_hWnd); });
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (dialog.m_ResultList.GetCount() < 2) {
            std::fprintf(stderr, "window_run: the run gave no result\n");
            return 1;
        }
        std::printf("%.4f\n", took.count());
    }
    AfxSetBackend(nullptr);
    return 0;
}
