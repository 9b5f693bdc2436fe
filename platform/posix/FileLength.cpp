#include "platform/posix/FileLength.h"

#include <sys/stat.h>

ULONGLONG AfxGetFileLength(const CString& path)
{
    struct stat st;
    // A path too long for one call or a file gone since the scan counts nothing: the run meets
    // it when it reads it.
    if (::stat(path.GetString(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<ULONGLONG>(st.st_size);
}
