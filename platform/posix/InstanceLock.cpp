#include "platform/posix/InstanceLock.h"

#include "platform/posix/RuntimeDirectory.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CString AfxFileNameFor(const CString& name)
{
    CString safe;
    for (int i = 0; i < name.GetLength(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '%' || c < 0x20 || c == 0x7F || (i == 0 && c == '.')) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            safe += escaped;
        } else {
            safe += static_cast<char>(c);
        }
    }
    // Room for a suffix such as ".lock" within the 255 bytes a file name may have.
    constexpr int kLongest = 200;
    if (safe.GetLength() > kLongest) {
        std::uint32_t hash = 2166136261u;  // FNV-1a over the original name
        for (int i = 0; i < name.GetLength(); ++i)
            hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
        int cut = kLongest - 9;
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80)
            --cut;  // never split a UTF-8 character
        CString suffix;
        suffix.Format("~%08X", static_cast<unsigned>(hash));
        safe = safe.Left(cut) + suffix;
    }
    return safe;
}

CInstanceLock::~CInstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

CInstanceLock::Result CInstanceLock::Acquire(const CString& name)
{
    if (m_fd >= 0)
        return m_bHeld ? acquired : heldElsewhere;
    const RuntimeDirectory dir = AfxOpenRuntimeDirectory();
    if (dir.fd < 0) {
        m_nError = EACCES;
        m_strError = dir.error;
        return failed;
    }
    const CString file = AfxFileNameFor(name) + ".lock";
    m_strPath = dir.path + "/" + file;
    // The file is never removed: removing it would let a third process lock a new file while the
    // second still holds the old one.
    const int fd = ::openat(dir.fd, file, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    m_nError = errno;
    ::close(dir.fd);
    if (fd < 0) {
        m_strError.Format("cannot open the lock file %s: %s", m_strPath.GetString(), std::strerror(m_nError));
        return failed;
    }
    m_fd = fd;
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_bHeld = true;
        return acquired;
    }
    if (errno == EWOULDBLOCK)
        return heldElsewhere;
    m_nError = errno;
    m_strError.Format("cannot lock %s: %s", m_strPath.GetString(), std::strerror(m_nError));
    ::close(m_fd);
    m_fd = -1;
    return failed;
}
