#pragma once
// The program's start on the window system: makes the Qt application, installs the Qt backend
// and runs the application object (CWinApp) as the framework's start-up did: InitInstance,
// then the message loop only when it returned TRUE, then ExitInstance, whose result is the
// exit status. Kept free of Qt types so that the program's main() needs none.
int AfxWinMain(int argc, char** argv);
