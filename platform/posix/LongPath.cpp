#include "platform/posix/LongPath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace quenvik::posix {
namespace {

// The last long directory path opened, kept open: a walk descends one level at a time, so the
// next long path is usually this one plus a name, reached with one openat instead of a walk
// from the root (which would make a very deep tree quadratic).
struct LastDirectory
{
    std::string path;
    int fd = -1;
    ~LastDirectory()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
thread_local LastDirectory t_last;

void Remember(const char* path, int fd)
{
    const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0)
        return;
    if (t_last.fd >= 0)
        ::close(t_last.fd);
    t_last.path = path;
    t_last.fd = kept;
}

int OpenByWalking(const char* path, std::size_t length, int flags);

}  // namespace

int OpenAnyLength(const char* path, int flags)
{
    const std::size_t length = std::strlen(path);
    if (length < PATH_MAX)
        return ::open(path, flags);

    int fd = -1;
    const std::size_t known = t_last.path.size();
    if (t_last.fd >= 0 && length > known + 1 && path[known] == '/' && t_last.path.compare(0, known, path, known) == 0 &&
        length - known - 1 < PATH_MAX)
        fd = ::openat(t_last.fd, path + known + 1, flags);
    else
        fd = OpenByWalking(path, length, flags);
    if (fd >= 0 && (flags & O_DIRECTORY))
        Remember(path, fd);
    return fd;
}

namespace {

int OpenByWalking(const char* path, std::size_t length, int flags)
{
    // Stretches end at a separator and stay well below PATH_MAX; a single name is at most
    // NAME_MAX bytes, so a cut point always exists.
    constexpr std::size_t kStretch = PATH_MAX / 2;
    int dirFd = AT_FDCWD;
    std::size_t at = 0;
    while (length - at >= kStretch) {
        std::size_t cut = at + kStretch;
        while (cut > at && path[cut] != '/')
            --cut;
        if (cut == at) {
            if (dirFd != AT_FDCWD)
                ::close(dirFd);
            errno = ENAMETOOLONG;
            return -1;
        }
        const std::string stretch(path + at, cut == 0 ? 1 : cut - at);
        const int next = ::openat(dirFd, stretch.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int saved = errno;
        if (dirFd != AT_FDCWD)
            ::close(dirFd);
        if (next < 0) {
            errno = saved;
            return -1;
        }
        dirFd = next;
        at = cut + 1;
        while (path[at] == '/')
            ++at;
    }
    const int fd = ::openat(dirFd, at < length ? path + at : ".", flags);
    const int saved = errno;
    if (dirFd != AT_FDCWD)
        ::close(dirFd);
    errno = saved;
    return fd;
}

}  // namespace
}  // namespace quenvik::posix
