#include "platform/posix/OpenBeneath.h"

#include "platform/posix/LongPath.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace quenvik::posix {

namespace {

constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int kMaxLinks = 40;  // as the kernel allows on one path

// The components of `path` in front of `parts`, in order; "" and "." add nothing.
void PutInFront(std::string_view path, std::deque<std::string>& parts)
{
    std::vector<std::string> found;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != ".")
            found.emplace_back(part);
        at = end + 1;
    }
    parts.insert(parts.begin(), found.begin(), found.end());
}

// The target of the link `name` in `directory`; nothing with errno when it is no link.
bool ReadLink(int directory, const std::string& name, std::string& target)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlinkat(directory, name.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The folders entered, each a descriptor of its own: ".." goes back one, and never above the start.
class CWalk
{
public:
    explicit CWalk(int start) : m_start(start) {}
    ~CWalk()
    {
        for (int fd : m_entered)
            ::close(fd);
    }
    CWalk(const CWalk&) = delete;
    CWalk& operator=(const CWalk&) = delete;

    int Open(const char* relativeName)
    {
        std::deque<std::string> parts;
        PutInFront(relativeName, parts);
        int nLinks = 0;
        while (!parts.empty()) {
            const std::string part = std::move(parts.front());
            parts.pop_front();
            if (part == "..") {
                if (m_entered.empty())
                    return Fail(EXDEV);
                ::close(m_entered.back());
                m_entered.pop_back();
                continue;
            }
            const bool bLast = parts.empty();
            const int fd = ::openat(Current(), part.c_str(), bLast ? kFileFlags | O_NOFOLLOW : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                if (bLast)
                    return fd;
                m_entered.push_back(fd);
                continue;
            }
            const int error = errno;
            // O_NOFOLLOW meets a link as ELOOP, O_DIRECTORY as ENOTDIR: the link is read here.
            if (error != ELOOP && error != ENOTDIR)
                return Fail(error);
            std::string target;
            if (!ReadLink(Current(), part, target))
                return Fail(errno == EINVAL ? error : errno);
            if (++nLinks > kMaxLinks)
                return Fail(ELOOP);
            if (target.empty())
                return Fail(ENOENT);
            if (target.front() == '/')
                return Fail(EXDEV);
            PutInFront(target, parts);
        }
        // The name ends in a folder ("sub/.."): the folder itself, opened as a file is.
        return ::openat(Current(), ".", kFileFlags);
    }

private:
    int Current() const { return m_entered.empty() ? m_start : m_entered.back(); }
    static int Fail(int error)
    {
        errno = error;
        return -1;
    }

    int m_start;
    std::vector<int> m_entered;
};

}  // namespace

int OpenBeneathByWalk(int directoryFd, const char* relativeName) { return CWalk(directoryFd).Open(relativeName); }

int OpenBeneath(int directoryFd, const char* relativeName)
{
    open_how how{};
    how.flags = kFileFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const long fd = ::syscall(SYS_openat2, directoryFd, relativeName, &how, sizeof how);
        if (fd >= 0)
            return static_cast<int>(fd);
        if (errno == EAGAIN || errno == EINTR)  // a rename elsewhere meanwhile: the kernel asks for another go
            continue;
        // No openat2 (an older kernel, or one a filter keeps from the process): the walk.
        if (errno == ENOSYS || errno == EPERM || errno == E2BIG)
            break;
        return -1;
    }
    return OpenBeneathByWalk(directoryFd, relativeName);
}

}  // namespace quenvik::posix

CDirectoryBeneath::CDirectoryBeneath(const char* path)
    : m_fd(quenvik::posix::OpenAnyLength(path, O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0)
        m_error = errno;
}

CDirectoryBeneath::~CDirectoryBeneath()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int CDirectoryBeneath::OpenFile(const char* relativeName) const
{
    if (m_fd < 0) {
        errno = m_error;
        return -1;
    }
    return quenvik::posix::OpenBeneath(m_fd, relativeName);
}
