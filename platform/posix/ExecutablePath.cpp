/*
 * Resolves Linux's /proc/self/exe link, passing its length on since readlink writes no terminator.
 */
#include "platform/posix/ExecutablePath.h"

#include <climits>
#include <unistd.h>

CString AfxGetExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? CString(buffer, static_cast<int>(n)) : CString();
}
