#include "platform/posix/LongPath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace quenvik::posix {

int OpenAnyLength(const char* path, int flags)
{
    const std::size_t length = std::strlen(path);
    if (length < PATH_MAX)
        return ::open(path, flags);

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

}  // namespace quenvik::posix
