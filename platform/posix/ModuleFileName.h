#pragma once
// The executable's own path.
#include "platform/core/WinTypes.h"

struct ModuleHandle;
typedef ModuleHandle* HMODULE;

// The handle of the executable for a null name; null for any other (there are no other modules).
HMODULE GetModuleHandle(LPCTSTR moduleName);

// Writes the full path of the executable (`module` from GetModuleHandle(nullptr), or null) into
// `fileName`, cut to `size` - 1 bytes at a character boundary and terminated. The number of
// bytes written without the terminator; 0 on failure.
DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size);
