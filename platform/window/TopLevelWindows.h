#pragma once
// The platform's enumeration of top-level windows, over the backend's CDesktopWindows. The
// handles it gives stand for windows of any program; they stay valid until the process ends.
#include "platform/core/WinTypes.h"

typedef BOOL (*WNDENUMPROC)(HWND window, LPARAM data);

// Calls `callback` once per top-level window, front to back, until it returns FALSE. Without a
// desktop to look at, there are no windows.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM data);
// The window's title, cut to maxCount - 1 bytes on a character boundary; the bytes copied.
int GetWindowTextA(HWND window, LPTSTR buffer, int maxCount);
// Brings a window given by EnumWindows to the front and activates it.
BOOL SetForegroundWindow(HWND window);
