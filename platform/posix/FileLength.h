#pragma once
// The length of a file by its path, for progress displays that want totals before reading.
#include "platform/core/CString.h"

// The file's length in bytes (links followed), or 0 when it cannot be asked for.
ULONGLONG AfxGetFileLength(const CString& path);
