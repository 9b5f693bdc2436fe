#pragma once
// The program's message boxes: the backend's message box service, titled with the
// application's name, over the innermost dialog.
#include "platform/core/WinTypes.h"

// Shows `text` in a message box titled with the application's name; with no icon in `type`,
// the exclamation icon is added.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
