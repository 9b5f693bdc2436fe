#pragma once
// Copying text into fixed-size character arrays.
#include "platform/core/WinTypes.h"

// Copies `source` into `dest` (room for `maxLength` bytes with the terminator): at most
// maxLength - 1 bytes, cut before a UTF-8 character that would not fit whole, always
// terminated when maxLength > 0. Returns dest.
LPTSTR lstrcpyn(LPTSTR dest, LPCTSTR source, int maxLength);
