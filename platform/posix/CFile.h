#pragma once
// Read access to one file, and the one rule by which the program opens a file to read it.
// Opening refuses anything that is not a regular file (a FIFO, a device, a directory), never
// blocks, and takes a shared advisory lock unless asked to share: a file that another process
// holds under an exclusive lock cannot be opened.
//
// Unless opened with shareDenyNone, a file may not change while it is read. Where the process
// may take a read lease (ReadLease.h) the open takes one, before it takes the size and times,
// and lets it go with the close that follows the end's check: a file someone has open for
// writing is refused as a sharing violation, and a lease broken by a writer's open or a
// truncation before the end has been read throws CFileException::fileChanged naming the file.
// Without a lease that held throughout (none could be had, or the process was stopped
// meanwhile), Read checks what it can: more bytes than the file had at the open, fewer by the
// end, or a size, change or modification time that moved by the end throw fileChanged too, at
// once when the bytes run over. And since a writer's call stamps the times when it starts and
// then copies, a file whose change time is within kStillFor of the read's start is first
// waited for until it has been still that long, and one changed later than that by the end
// throws fileChanged too: it may be read again once it has been still (ReadAgainWhenStill).
//
// Threads: one CFile is used by one thread at a time, except ReadAt, which may run on several
// at once.
#include "platform/posix/CFileException.h"
#include "platform/posix/FileIdentity.h"
#include "platform/core/CString.h"

#include <ctime>
#include <optional>
#include <sys/types.h>

class CFile
{
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        typeBinary = 0x8000,
    };
    // Without a lease: how long a file must have been still (its change time that far before the
    // read's start) for its bytes to count as one version; and how often it is read again.
    static constexpr long kStillForMilliseconds = 1000;
    static constexpr int kReadsAgain = 3;

    CFile();
    // Opens or throws CFileException naming the path.
    CFile(LPCTSTR fileName, UINT openFlags);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the details in *error when given.
    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // Takes over `fd`, opened O_RDONLY | O_NONBLOCK by the caller (a name opened below a
    // directory, say), with the checks, lock and lease of Open; FALSE, `fd` closed, where Open
    // would fail. `fileName` names the file in errors.
    BOOL Attach(int fd, LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // Reads up to `count` bytes; 0 only at the end. A failed read throws CFileException
    // without a file name; a file found changed throws one naming it; CUserException when the
    // user asked to stop (AfxLongWorkStep).
    UINT Read(void* buffer, UINT count);
    // The same where the bytes are in memory already (the page cache); nothing, and no step of
    // long work, where they would have to come from the device.
    std::optional<UINT> ReadIfInMemory(void* buffer, UINT count);
    void Close();
    // The file's length when it was opened (what a reader that finds it unchanged reads).
    ULONGLONG GetLengthAtOpen() const { return static_cast<ULONGLONG>(m_atOpen.size); }
    // The file as it was opened: bytes read whole without an error are its bytes in that state.
    const CFileIdentity& GetIdentityAtOpen() const { return m_atOpen; }
    // Closes without throwing; for error paths.
    void Abort();

    // After fileChanged: where the file may only have been written just before or during the
    // read (no lease held), waits until it has been still for kStillFor and starts the read
    // again from the start (the caller drops what it read); false when it may not (a change seen
    // for sure, or read kReadsAgain times already).
    bool ReadAgainWhenStill();
    // Lets the lease go while the file waits for its reader (a writer is not held meanwhile);
    // ReadFromStart takes it again and starts the read afresh.
    void PauseUntilRead();
    // A read that starts again: lease, size and times taken anew, position at the start. Throws
    // CFileException where the open's checks would fail now.
    void ReadFromStart();

    // Pieces of one open file read side by side (long files): a read of up to `count` bytes at
    // `offset` that leaves the position alone and may run on several threads at once. Nothing
    // where `onlyIfInMemory` and the bytes would have to come from the device. Throws
    // CFileException on a failed read; checks nothing by itself.
    std::optional<UINT> ReadAt(void* buffer, UINT count, ULONGLONG offset, bool onlyIfInMemory) const;
    // The pieces read so far come to `bytes`, in order from the start (`atEnd`: the whole
    // file): the checks Read makes at that point, throwing fileChanged as it would, and the
    // file's position moved there.
    void CheckReadSoFar(ULONGLONG bytes, bool atEnd);

    // Bytes read by every CFile of the process so far (for progress displays).
    static ULONGLONG GetTotalBytesRead();

private:
    BOOL OpenDescriptor(int fd, LPCTSTR fileName, bool locking, CFileException* error);
    // The lease, then size and times; the open's refusals as a cause and errno.
    bool TakeStateUnderLease(int& cause, int& osError);
    std::optional<UINT> ReadFromFile(void* buffer, UINT count, int flags);
    // Without a lease: the change time within kStillFor of the read's start, or later.
    bool ChangedLately() const;
    void WaitUntilStill() const;
    void CheckUnchanged(bool atEnd);
    void Changed(bool mayReadAgain);

    int m_fd = -1;
    CString m_strFileName;
    bool m_bCheckChanges = false;
    CFileIdentity m_atOpen;
    // When the read began (before the lease and the size were taken), by the clock that stamps
    // change times.
    timespec m_readStart{};
    // A read lease held since before the size was taken, and the count of stops then;
    // m_nLeaseCheckedAt: bytes read when it was last found intact.
    bool m_bLeased = false;
    unsigned m_nLeaseStops = 0;
    ULONGLONG m_nLeaseCheckedAt = 0;
    ULONGLONG m_nBytesRead = 0;
    // Under a lease no writer can change the size: once that many bytes are read, the lease
    // found intact and the file as it was, it has ended without another read.
    bool m_bEndConfirmed = false;
    bool m_bMayReadAgain = false;
    int m_nReadsAgain = 0;
};
