#include "platform/posix/CFile.h"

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
// Atomic: the read pipeline's workers read through CFile too.
std::atomic<ULONGLONG> g_bytesRead{0};
constexpr off_t kSequentialHintSize = 128 * 1024;
// A broken lease is noticed within this many bytes, so that a writer waits no longer than that.
constexpr ULONGLONG kLeaseCheckBytes = 1 << 20;

timespec Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

long long Milliseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }
}  // namespace

CFile::CFile() = default;

CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    Abort();
    // O_NONBLOCK: a FIFO or device that appeared after the scan must not hang the open.
    const int fd = quenvik::posix::OpenAnyLength(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (error)
            *error = CFileException(CFileException::OsErrorToCause(errno), errno, fileName);
        return FALSE;
    }
    return OpenDescriptor(fd, fileName, (openFlags & 0x0070) != shareDenyNone, error);
}

BOOL CFile::Attach(int fd, LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    Abort();
    return OpenDescriptor(fd, fileName, (openFlags & 0x0070) != shareDenyNone, error);
}

// The checks of an open, on the descriptor just opened.
BOOL CFile::OpenDescriptor(int fd, LPCTSTR fileName, bool locking, CFileException* error)
{
    m_fd = fd;
    m_strFileName = fileName;
    m_bCheckChanges = locking;
    m_nReadsAgain = 0;
    int cause = 0, osError = 0;
    if (!TakeStateUnderLease(cause, osError)) {
        Abort();
        if (error)
            *error = CFileException(cause, osError, fileName);
        return FALSE;
    }
    if (locking) {
        while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            Abort();
            if (error)
                *error = CFileException(e == EWOULDBLOCK ? CFileException::sharingViolation : CFileException::OsErrorToCause(e), e,
                                        fileName);
            return FALSE;
        }
    }
    // A larger read-ahead pays only for files longer than the kernel's first read-ahead window;
    // for a small file the hint is one more system call and nothing else.
    if (m_atOpen.size > kSequentialHintSize)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return TRUE;
}

bool CFile::TakeStateUnderLease(int& cause, int& osError)
{
    m_readStart = Now();
    m_bLeased = false;
    m_nLeaseCheckedAt = 0;
    m_nBytesRead = 0;
    m_bEndConfirmed = false;
    m_bMayReadAgain = false;
    // The lease before the size and times: from here on a writer cannot go unnoticed.
    if (m_bCheckChanges) {
        m_nLeaseStops = quenvik::posix::ReadLeaseStops();
        switch (quenvik::posix::TakeReadLease(m_fd)) {
        case quenvik::posix::ReadLease::kHeld:
            m_bLeased = true;
            break;
        case quenvik::posix::ReadLease::kWriterOpen:
            // Open for writing elsewhere: its bytes may be changing as they are read.
            cause = CFileException::sharingViolation;
            osError = EAGAIN;
            return false;
        case quenvik::posix::ReadLease::kUnavailable:
            break;
        }
    }
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        osError = errno;
        cause = CFileException::OsErrorToCause(osError);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // Only regular files have contents to verify; the message says what is there instead.
        cause = CFileException::NotRegularFileCause(st.st_mode);
        osError = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        return false;
    }
    m_atOpen = CFileIdentity(st);
    // Without a lease, a file written just now may still be being written (a writer's call
    // stamps the times when it starts): it is read once it has been still for kStillFor.
    for (int look = 0; m_bCheckChanges && !m_bLeased && look < kReadsAgain && ChangedLately(); ++look) {
        WaitUntilStill();
        m_readStart = Now();
        if (::fstat(m_fd, &st) != 0) {
            osError = errno;
            cause = CFileException::OsErrorToCause(osError);
            return false;
        }
        m_atOpen = CFileIdentity(st);
    }
    return true;
}

bool CFile::ChangedLately() const
{
    return Milliseconds(m_atOpen.changeTime) >= Milliseconds(m_readStart) - kStillForMilliseconds;
}

void CFile::WaitUntilStill() const
{
    // Until the last change is kStillFor past, a little beyond, as the change time comes from a
    // clock that may lag the one read here by a tick.
    const long long until = Milliseconds(m_atOpen.changeTime) + kStillForMilliseconds + 10;
    for (long long now = Milliseconds(Now()); now < until; now = Milliseconds(Now())) {
        AfxLongWorkStep();
        const long long wait = std::min<long long>(until - now, 50);
        const timespec pause{0, static_cast<long>(wait * 1000000)};
        ::nanosleep(&pause, nullptr);
    }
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
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, EBADF);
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
    if (m_fd < 0)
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
    if (m_nBytesRead > size)
        return Changed(false);  // also stops a file that never ends
    // Let go for a stop: the lease proves nothing about the time the process was stopped.
    const bool leaseThroughout = m_bLeased && quenvik::posix::ReadLeaseStops() == m_nLeaseStops;
    if (leaseThroughout && (atEnd || m_nBytesRead - m_nLeaseCheckedAt >= kLeaseCheckBytes)) {
        m_nLeaseCheckedAt = m_nBytesRead;
        if (!quenvik::posix::ReadLeaseIntact(m_fd))
            return Changed(false);
    }
    if (!atEnd)
        return;
    // A second look, also under a lease: a change of times alone does not break it.
    struct stat st;
    if (m_nBytesRead != size || (::fstat(m_fd, &st) == 0 && CFileIdentity(st) != m_atOpen))
        return Changed(!leaseThroughout);
    if (!leaseThroughout) {
        // Without a lease the times are all there is, and a writer's call stamps them when it
        // starts: bytes it was still copying look unchanged at both looks. A file written that
        // shortly before the read, or during it, is not taken as it was read.
        if (ChangedLately())
            return Changed(true);
    }
    // Read whole: the lease goes with the close that follows (one call less than letting it go
    // first).
}

void CFile::Changed(bool mayReadAgain)
{
    if (m_bLeased)
        quenvik::posix::DropReadLease(m_fd);  // the writer waits no longer
    m_bLeased = false;
    m_bMayReadAgain = mayReadAgain;
    throw CFileException(CFileException::fileChanged, 0, m_strFileName);
}

bool CFile::ReadAgainWhenStill()
{
    if (!m_bMayReadAgain || m_fd < 0 || m_nReadsAgain >= kReadsAgain)
        return false;
    ++m_nReadsAgain;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return false;
    m_atOpen = CFileIdentity(st);
    WaitUntilStill();
    ReadFromStart();
    return true;
}

void CFile::PauseUntilRead()
{
    if (m_bLeased)
        quenvik::posix::DropReadLease(m_fd);
    m_bLeased = false;
}

void CFile::ReadFromStart()
{
    if (m_bLeased)
        quenvik::posix::DropReadLease(m_fd);
    int cause = 0, osError = 0;
    if (!TakeStateUnderLease(cause, osError))
        throw CFileException(cause, osError, m_strFileName);
    ::lseek(m_fd, 0, SEEK_SET);
}

void CFile::Close()
{
    m_bLeased = false;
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
    if (m_fd >= 0) {
        quenvik::posix::CloseLeasedFile(m_fd);
        m_fd = -1;
    }
}

ULONGLONG CFile::GetTotalBytesRead() { return g_bytesRead; }
