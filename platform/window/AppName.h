#pragma once
// The application's name, for what the layer titles with it (message boxes) without needing
// the application object's class. Defined with the application object (CWinApp.cpp).
#include "platform/core/WinTypes.h"

LPCTSTR AfxGetAppName();
