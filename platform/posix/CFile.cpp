#include "platform/posix/CFile.h"

#include "platform/posix/CFileReadPlan.h"
#include "platform/posix/LongPath.h"
#include "platform/posix/ReadLease.h"
#include "platform/core/LongWork.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
// Atomic: threads that read ahead for a run read through CFile too.
std::atomic<ULONGLONG> g_bytesRead{0};
constexpr off_t kSequentialHintSize = 128 * 1024;
// A broken lease is noticed within this many bytes, so that a writer waits no longer than that.
constexpr ULONGLONG kLeaseCheckBytes = 1 << 20;
}

CFile::CFile() = default;

CFile::CFile(LPCTSTR fileName, UINT openFlags, CFileReadPlan* readAhead)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error, readAhead))
        throw error;
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error, CFileReadPlan* readAhead)
{
    Abort();
    const bool locking = (openFlags & 0x0070) != shareDenyNone;
    std::optional<std::vector<char>> contents;
    if (readAhead)
        contents = readAhead->NoteOpen(fileName, locking);
    if (contents) {
        // Read ahead as this open would have read it, and unchanged since.
        m_bReadAhead = true;
        m_readAhead = std::move(*contents);
        m_strFileName = fileName;
        m_bCheckChanges = false;
        m_atOpen = CFileIdentity();
        m_atOpen.size = static_cast<off_t>(m_readAhead.size());
        m_nBytesRead = 0;
        return TRUE;
    }
    auto fail = [&](int cause, LONG osError) {
        if (error)
            *error = CFileException(cause, osError, fileName);
        return FALSE;
    };

    // O_NONBLOCK: a FIFO or device that appeared after the scan must not hang the open.
    const int fd = quenvik::posix::OpenAnyLength(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fail(CFileException::OsErrorToCause(errno), errno);
    return OpenDescriptor(fd, fileName, locking, error);
}

BOOL CFile::Attach(int fd, LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    Abort();
    return OpenDescriptor(fd, fileName, (openFlags & 0x0070) != shareDenyNone, error);
}

// The checks of an open, on the descriptor just opened.
BOOL CFile::OpenDescriptor(int fd, LPCTSTR fileName, bool locking, CFileException* error)
{
    auto fail = [&](int cause, LONG osError) {
        if (error)
            *error = CFileException(cause, osError, fileName);
        return FALSE;
    };
    // The lease before the size and times: from here on a writer cannot go unnoticed.
    bool leased = false;
    if (locking) {
        switch (quenvik::posix::TakeReadLease(fd)) {
        case quenvik::posix::ReadLease::kHeld:
            leased = true;
            break;
        case quenvik::posix::ReadLease::kWriterOpen:
            // Open for writing elsewhere: its bytes may be changing as they are read.
            ::close(fd);
            return fail(CFileException::sharingViolation, EAGAIN);
        case quenvik::posix::ReadLease::kUnavailable:
            break;
        }
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        quenvik::posix::CloseLeasedFile(fd);
        return fail(CFileException::OsErrorToCause(e), e);
    }
    if (!S_ISREG(st.st_mode)) {
        // Only regular files have contents to verify; the message says what is there instead.
        quenvik::posix::CloseLeasedFile(fd);
        return fail(CFileException::NotRegularFileCause(st.st_mode), S_ISDIR(st.st_mode) ? EISDIR : EACCES);
    }
    if (locking) {
        while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            quenvik::posix::CloseLeasedFile(fd);
            return fail(e == EWOULDBLOCK ? CFileException::sharingViolation : CFileException::OsErrorToCause(e), e);
        }
    }
    // A larger read-ahead pays only for files longer than the kernel's first read-ahead window;
    // for a small file the hint is one more system call and nothing else.
    if (st.st_size > kSequentialHintSize)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_fd = fd;
    m_strFileName = fileName;
    m_bCheckChanges = locking;
    m_atOpen = CFileIdentity(st);
    m_bLeased = leased;
    m_nLeaseCheckedAt = 0;
    m_nBytesRead = 0;
    m_bEndConfirmed = false;
    m_bCallerLooksLater = false;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    // However long the file, the window keeps up, and closing it stops the read.
    AfxLongWorkStep();
    return *ReadFromFile(buffer, count, 0);
}

std::optional<UINT> CFile::ReadIfInMemory(void* buffer, UINT count) { return ReadFromFile(buffer, count, RWF_NOWAIT); }

// `flags` for preadv2 at the file's position; nothing when RWF_NOWAIT finds the bytes not in
// memory.
std::optional<UINT> CFile::ReadFromFile(void* buffer, UINT count, int flags)
{
    if (m_fd < 0 && !m_bReadAhead)
        throw CFileException(CFileException::invalidFile, EBADF);
    if (m_bReadAhead) {
        const auto n = static_cast<UINT>(std::min<ULONGLONG>(count, m_readAhead.size() - m_nBytesRead));
        std::memcpy(buffer, m_readAhead.data() + m_nBytesRead, n);
        g_bytesRead += n;
        m_nBytesRead += n;
        return n;
    }
    if (m_bEndConfirmed)
        return 0u;
    for (;;) {
        iovec into{buffer, count};
        const ssize_t n = flags ? ::preadv2(m_fd, &into, 1, -1, flags) : ::read(m_fd, buffer, count);
        if (n >= 0) {
            g_bytesRead += static_cast<ULONGLONG>(n);
            m_nBytesRead += static_cast<ULONGLONG>(n);
            if (m_bCheckChanges) {
                const bool atEnd = n == 0 || (m_bLeased && m_nBytesRead == static_cast<ULONGLONG>(m_atOpen.size));
                CheckUnchanged(atEnd);
                m_bEndConfirmed = atEnd;
            }
            return static_cast<UINT>(n);
        }
        if (errno == EAGAIN && (flags & RWF_NOWAIT))
            return std::nullopt;
        if (errno != EINTR)
            throw CFileException::FromOsError(errno);
    }
}

std::optional<UINT> CFile::ReadAt(void* buffer, UINT count, ULONGLONG offset, bool onlyIfInMemory) const
{
    if (!CanReadAt())
        throw CFileException(CFileException::invalidFile, EBADF);
    for (;;) {
        iovec into{buffer, count};
        const ssize_t n = ::preadv2(m_fd, &into, 1, static_cast<off_t>(offset), onlyIfInMemory ? RWF_NOWAIT : 0);
        if (n >= 0) {
            g_bytesRead += static_cast<ULONGLONG>(n);
            return static_cast<UINT>(n);
        }
        if (errno == EAGAIN && onlyIfInMemory)
            return std::nullopt;
        if (errno != EINTR)
            throw CFileException::FromOsError(errno);
    }
}

void CFile::CheckReadSoFar(ULONGLONG bytes, bool atEnd)
{
    // The position stays where one reader would stand, for those who watch it from outside.
    ::lseek(m_fd, static_cast<off_t>(bytes), SEEK_SET);
    m_nBytesRead = bytes;
    if (m_bCheckChanges)
        CheckUnchanged(atEnd);
    m_bEndConfirmed = atEnd;
}

void CFile::CheckUnchanged(bool atEnd)
{
    const auto size = static_cast<ULONGLONG>(m_atOpen.size);
    bool changed = m_nBytesRead > size;  // also stops a file that never ends
    if (!changed && m_bLeased && (atEnd || m_nBytesRead - m_nLeaseCheckedAt >= kLeaseCheckBytes)) {
        m_nLeaseCheckedAt = m_nBytesRead;
        changed = !quenvik::posix::ReadLeaseIntact(m_fd);
    }
    if (atEnd && !changed) {
        // A second look, also under a lease: a change of times alone does not break it, and
        // without one a rewrite that keeps the size within one tick of the file system's clock
        // is beyond this look.
        struct stat st;
        changed = m_nBytesRead != size ||
                  (!m_bCallerLooksLater && ::fstat(m_fd, &st) == 0 && CFileIdentity(st) != m_atOpen);
    }
    if (changed) {
        if (m_bLeased)
            quenvik::posix::DropReadLease(m_fd);  // the writer waits no longer
        m_bLeased = false;
        throw CFileException(CFileException::fileChanged, 0, m_strFileName);
    }
}

void CFile::Close()
{
    m_bLeased = false;
    DropReadAhead();
    if (m_fd >= 0) {
        const int fd = m_fd;
        m_fd = -1;
        if (quenvik::posix::CloseLeasedFile(fd) != 0 && errno != EINTR)
            throw CFileException::FromOsError(errno, m_strFileName);
    }
}

void CFile::Abort()
{
    m_bLeased = false;
    DropReadAhead();
    if (m_fd >= 0) {
        quenvik::posix::CloseLeasedFile(m_fd);
        m_fd = -1;
    }
}

void CFile::DropReadAhead()
{
    m_bReadAhead = false;
    std::vector<char>().swap(m_readAhead);
}

ULONGLONG CFile::GetTotalBytesRead() { return g_bytesRead; }
