#pragma once
// The user's runtime directory, where per-session files (the instance lock, its socket) live:
// $XDG_RUNTIME_DIR when set, else <temporary directory>/runtime-<uid>, made with mode 0700.
// Another user can make that name first; when it is refused, <cache>/quenvik-runtime below the
// user's cache folder ($XDG_CACHE_HOME, else ~/.cache) is used instead, with a word on stderr.
#include "platform/core/CString.h"

struct RuntimeDirectory
{
    int fd = -1;      // open directory (O_DIRECTORY, O_CLOEXEC); -1 on failure
    CString path;
    CString error;    // why it cannot be used, when fd is -1
};

// Opens the directory, checked to be a real directory (not a link) that belongs to the user and
// that nobody else may write. The caller closes `fd`.
RuntimeDirectory AfxOpenRuntimeDirectory();
