#include "tests/support/ShrinkWhenOpened.h"

#include "tests/support/AnotherWriter.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Where the descriptor stands, from /proc/self/fdinfo; 0 when that cannot be told.
long long Position(const char* fd)
{
    char name[sizeof "/proc/self/fdinfo/" + 256];  // room for any directory entry name
    std::snprintf(name, sizeof name, "/proc/self/fdinfo/%s", fd);
    std::FILE* info = std::fopen(name, "r");
    long long position = 0;
    if (info) {
        if (std::fscanf(info, "pos: %lld", &position) != 1)
            position = 0;
        std::fclose(info);
    }
    return position;
}

// Open here and read past its start: a descriptor that only looks ahead (read-ahead hints move
// no position) is not the reader.
bool IsBeingReadHere(const std::string& path)
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool open = false;
    char target[4096];
    while (const dirent* d = ::readdir(fds)) {
        const ssize_t n = ::readlinkat(::dirfd(fds), d->d_name, target, sizeof target);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path && Position(d->d_name) > 0) {
            open = true;
            break;
        }
    }
    ::closedir(fds);
    return open;
}

}  // namespace

ShrinkWhenOpened::ShrinkWhenOpened(std::string path, long long newSize) : m_path(std::move(path))
{
    m_watcher = std::thread([this, newSize] {
        BlockLeaseBreakSignal();
        while (!m_bStop) {
            if (IsBeingReadHere(m_path)) {
                m_bShrunk = ::truncate(m_path.c_str(), newSize) == 0;
                return;
            }
        }
    });
}

ShrinkWhenOpened::~ShrinkWhenOpened() { Shrunk(); }

bool ShrinkWhenOpened::Shrunk()
{
    m_bStop = true;
    if (m_watcher.joinable())
        m_watcher.join();
    return m_bShrunk;
}

void MakeSparseFile(const std::string& path, long long size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, size) != 0 || ::close(fd) != 0)
        throw std::runtime_error("cannot make " + path);
}
