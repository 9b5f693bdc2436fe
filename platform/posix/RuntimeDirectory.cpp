#include "platform/posix/RuntimeDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
CString Describe(const CString& path, const char* problem)
{
    CString text;
    text.Format("the runtime directory %s %s", path.GetString(), problem);
    return text;
}

// Opens `path` without following a final link and checks owner and mode. A directory of ours
// that others may write is narrowed only when we made it (the fallback), never the session's.
RuntimeDirectory OpenChecked(const CString& path, bool mayNarrowMode)
{
    RuntimeDirectory dir;
    dir.path = path;
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        const bool isLink = ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
        dir.error = isLink             ? Describe(path, "is a symbolic link")
                    : error == ENOTDIR ? Describe(path, "is not a directory")
                                       : Describe(path, "cannot be opened: ") + std::strerror(error);
        return dir;
    }
    struct stat st {};
    const char* problem = nullptr;
    if (::fstat(fd, &st) != 0)
        problem = "cannot be examined";
    else if (st.st_uid != ::geteuid())
        problem = "belongs to another user";
    else if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(mayNarrowMode && ::fchmod(fd, 0700) == 0))
        problem = "may be written by other users";
    if (problem) {
        ::close(fd);
        dir.error = Describe(path, problem);
        return dir;
    }
    dir.fd = fd;
    return dir;
}
// <cache>/quenvik-runtime, <cache> being $XDG_CACHE_HOME (absolute) or the home folder's .cache:
// made with mode 0700 where missing, and checked like any other.
RuntimeDirectory OpenOwnFallback()
{
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
        cache = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || *home != '/') {
            const passwd* entry = ::getpwuid(::geteuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        if (!home || *home != '/') {
            RuntimeDirectory dir;
            dir.error = "no home folder";
            return dir;
        }
        cache = std::string(home) + "/.cache";
    }
    ::mkdir(cache.c_str(), 0700);
    const std::string path = cache + "/quenvik-runtime";
    ::mkdir(path.c_str(), 0700);
    return OpenChecked(CString(path), true);
}

}  // namespace

RuntimeDirectory AfxOpenRuntimeDirectory()
{
    const char* session = std::getenv("XDG_RUNTIME_DIR");
    if (session && *session) {
        if (*session != '/') {
            RuntimeDirectory dir;
            dir.path = session;
            dir.error = Describe(dir.path, "is not an absolute path");
            return dir;
        }
        return OpenChecked(session, false);
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string path = (tmp && *tmp == '/') ? tmp : "/tmp";
    path += "/runtime-" + std::to_string(::geteuid());
    RuntimeDirectory dir;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        dir.path = CString(path);
        dir.error = Describe(dir.path, "cannot be made: ") + std::strerror(errno);
    } else {
        dir = OpenChecked(CString(path), true);
    }
    if (dir.fd >= 0)
        return dir;
    // Anyone may make that name first (a folder of theirs, a link): refused, it gives way to a
    // folder below the user's own cache folder, which no one else can make in advance. Every
    // start of this user's comes to the same one.
    const RuntimeDirectory own = OpenOwnFallback();
    if (own.fd < 0)
        return dir;  // the first problem is the one to fix
    std::fprintf(stderr, "%s: %s; using %s instead\n", program_invocation_short_name, dir.error.GetString(),
                 own.path.GetString());
    return own;
}
