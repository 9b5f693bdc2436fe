#pragma once
// The program's start on a window system: runs the application object (CWinApp) as the framework's
// start-up did: InitInstance, then the message loop only when it returned TRUE, then ExitInstance,
// whose result is the exit status. The window system's backend that the program links provides it
// (platform/qt for the window program); the program's main() hands over its resources and calls it.
// Unless the program named a default backend (AfxSetDefaultBackend), the headless one answers
// before the window system is up and after it has gone.
int AfxWinMain(int argc, char** argv);
