#include "platform/posix/CAtomicFile.h"

#include "platform/core/CUserException.h"
#include "platform/posix/StopSignals.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The directory part of `path` ("." for a bare name, "/" for a name in the root).
std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

CAtomicFile::CAtomicFile(LPCTSTR fileName) : m_strFileName(fileName)
{
    const std::string target = fileName;
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string stem = target.substr(0, target.size() - base.size()) + "." + base + "." +
                             std::to_string(::getpid()) + ".";
    // A file replaced keeps its permissions, and its owner and group where this process may
    // give them (root, or a group of one's own); a new file gets what the umask leaves.
    struct stat replaced;
    const bool replacing = ::lstat(m_strFileName, &replaced) == 0 && S_ISREG(replaced.st_mode);
    // Created new (never through a link an attacker left in place), and owner-only until it has
    // the replaced file's permissions, so its bytes are never more open than that file's.
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_strTempName = (stem + std::to_string(attempt) + ".tmp").c_str();
        m_fd = ::open(m_strTempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, replacing ? 0600 : 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt == 99)) {
            const int e = errno;
            m_strTempName.Empty();
            throw CFileException::FromOsError(e, m_strFileName);
        }
    }
    if (replacing) {
        // The owner first: a change of owner clears set-id bits, which a copy never takes anyway.
        if (::fchown(m_fd, replaced.st_uid, replaced.st_gid) != 0)
            (void)!::fchown(m_fd, static_cast<uid_t>(-1), replaced.st_gid);
        ::fchmod(m_fd, replaced.st_mode & 0777);
    }
}

CAtomicFile::~CAtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_strTempName.IsEmpty())
        ::unlink(m_strTempName);
}

int CAtomicFile::CheckAccess(LPCTSTR fileName)
{
    if (::access(fileName, F_OK) == 0)
        return ::access(fileName, W_OK) == 0 ? 0 : errno;
    return ::access(DirectoryOf(fileName).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

void CAtomicFile::Write(const void* data, UINT count)
{
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t n = ::write(m_fd, p, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        p += n;
        count -= static_cast<UINT>(n);
    }
}

void CAtomicFile::Commit()
{
    if (::fsync(m_fd) != 0)
        Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        Fail(errno);
    // Only a regular file is replaced: a rename over a link, a device or a FIFO would put the
    // text in place of the link or node, not into what it leads to.
    struct stat target;
    if (::lstat(m_strFileName, &target) == 0 && !S_ISREG(target.st_mode))
        Fail(S_ISDIR(target.st_mode) ? EISDIR : EPERM);
    // Once a stop signal is noted, no file is replaced: the check and the rename as one step.
    int renameError = 0;
    if (!AfxRunUnlessStopped([&] { renameError = ::rename(m_strTempName, m_strFileName) != 0 ? errno : 0; }))
        AfxThrowUserException();
    if (renameError != 0)
        Fail(renameError);
    m_strTempName.Empty();
    // The rename itself lasts once the directory is on the disk too.
    const int dir = ::open(DirectoryOf(m_strFileName.GetString()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void CAtomicFile::Fail(int osError)
{
    throw CFileException::FromOsError(osError, m_strFileName);
}
