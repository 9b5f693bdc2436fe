/*
 * Uses the address of one static object as the executable's handle and copies the executable's
 * path into the caller's buffer.
 */
#include "platform/posix/ModuleFileName.h"

#include "platform/core/TextCopy.h"
#include "platform/posix/ExecutablePath.h"

#include <climits>
#include <cstring>

struct ModuleHandle
{
};

HMODULE GetModuleHandle(LPCTSTR moduleName)
{
    static ModuleHandle executable;
    return moduleName ? nullptr : &executable;
}

DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size)
{
    if (!fileName || size == 0 || (module && module != GetModuleHandle(nullptr)))
        return 0;
    const CString path = AfxGetExecutablePath();
    // The size is clamped because lstrcpyn takes an int, which a larger DWORD would turn negative.
    lstrcpyn(fileName, path, size > INT_MAX ? INT_MAX : static_cast<int>(size));
    return static_cast<DWORD>(std::strlen(fileName));
}
