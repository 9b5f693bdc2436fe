#pragma once
// Read access to one file. Opening refuses anything that is not a regular file (a FIFO, a
// device, a directory), never blocks, and takes a shared advisory lock unless asked to share:
// a file that another process holds under an exclusive lock cannot be opened.
//
// Unless opened with shareDenyNone, a file may not change while it is open. Where the process
// may take a read lease (ReadLease.h) the open takes one: a file someone has open for writing
// is refused as a sharing violation, and a lease broken by a writer's open or a truncation
// before the end has been read throws CFileException::fileChanged naming the file. Without
// a lease, Read checks what it can: more bytes than the file had at the open, fewer by the end,
// or a size, change or modification time that moved by the end throw fileChanged too, at once
// when the bytes run over. A file opened with a CFileReadPlan may come
// from the plan's pool instead, read whole under the same lock and checks and unchanged since;
// to the caller it reads the same.
#include "platform/posix/CFileException.h"
#include "platform/posix/FileIdentity.h"
#include "platform/core/CString.h"

#include <ctime>
#include <optional>
#include <sys/types.h>
#include <vector>

class CFileReadPlan;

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

    CFile();
    // Opens or throws CFileException naming the path.
    CFile(LPCTSTR fileName, UINT openFlags, CFileReadPlan* readAhead = nullptr);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the details in *error when given. `readAhead`: the plan of the run
    // that opens the file, which may hold its bytes already.
    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr, CFileReadPlan* readAhead = nullptr);
    // Takes over `fd`, opened O_RDONLY | O_NONBLOCK by the caller (a name opened below a
    // directory, say), with the checks, lock and lease of Open; FALSE, `fd` closed, where Open
    // would fail. `fileName` names the file in errors.
    BOOL Attach(int fd, LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // Reads up to `count` bytes; 0 only at the end. A failed read throws CFileException
    // without a file name; a file found changed throws one naming it; CUserException when the
    // user asked to stop (AfxLongWorkStep).
    UINT Read(void* buffer, UINT count);
    // The same where the bytes are in memory already (the page cache, or read ahead); nothing,
    // and no step of long work, where they would have to come from the device.
    std::optional<UINT> ReadIfInMemory(void* buffer, UINT count);
    void Close();
    // The file's length when it was opened (what a reader that finds it unchanged reads).
    ULONGLONG GetLengthAtOpen() const { return static_cast<ULONGLONG>(m_atOpen.size); }
    // The file as it was opened: bytes read whole without an error are its bytes in that state.
    // Only the length is known of a file taken from a read-ahead plan.
    const CFileIdentity& GetIdentityAtOpen() const { return m_atOpen; }
    // Closes without throwing; for error paths.
    void Abort();

    // Pieces of one open file read side by side (long files): whether this file can be, and a
    // read of up to `count` bytes at `offset` that leaves the position alone and may run on
    // several threads at once. Nothing where `onlyIfInMemory` and the bytes would have to come
    // from the device. Throws CFileException on a failed read; checks nothing by itself.
    bool CanReadAt() const { return m_fd >= 0 && !m_bReadAhead; }
    std::optional<UINT> ReadAt(void* buffer, UINT count, ULONGLONG offset, bool onlyIfInMemory) const;
    // The pieces read so far come to `bytes`, in order from the start (`atEnd`: the whole
    // file): the checks Read makes at that point, throwing fileChanged as it would, and the
    // file's position moved there.
    void CheckReadSoFar(ULONGLONG bytes, bool atEnd);

    // After Open, for a caller that compares GetIdentityAtOpen() with what the path names later,
    // before it takes the bytes as the file's: that look covers a change of times or size after
    // the open, so the end of the read spares its own.
    void LeaveTheLookAtTheEndToTheCaller() { m_bCallerLooksLater = true; }

    // Bytes read by every CFile of the process so far (for progress displays).
    static ULONGLONG GetTotalBytesRead();

private:
    BOOL OpenDescriptor(int fd, LPCTSTR fileName, bool locking, CFileException* error);
    std::optional<UINT> ReadFromFile(void* buffer, UINT count, int flags);
    void CheckUnchanged(bool atEnd);
    void DropReadAhead();

    int m_fd = -1;
    CString m_strFileName;
    bool m_bCheckChanges = false;
    bool m_bCallerLooksLater = false;
    CFileIdentity m_atOpen;
    // A read lease held since before the size was taken; m_nLeaseCheckedAt: bytes read when it
    // was last found intact.
    bool m_bLeased = false;
    ULONGLONG m_nLeaseCheckedAt = 0;
    ULONGLONG m_nBytesRead = 0;
    // Under a lease no writer can change the size: once that many bytes are read, the lease
    // found intact and the file as it was, it has ended without another read.
    bool m_bEndConfirmed = false;
    // A file read ahead: its contents, given out from here in place of the descriptor's.
    bool m_bReadAhead = false;
    std::vector<char> m_readAhead;
};
