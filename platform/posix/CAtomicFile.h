#pragma once
// A file written whole or not at all: the text goes to a new temporary file beside the target,
// which is flushed to the disk and then renamed over the target. Until Commit, the target keeps
// what it held; a writer destroyed without Commit (an error, an interrupted run) removes its
// temporary file and leaves the target untouched. A target that is there and is not a regular
// file (a directory, link, device, FIFO or socket) is never replaced.
#include "platform/posix/CFileException.h"
#include "platform/core/CString.h"

class CAtomicFile
{
public:
    // Creates the temporary file; throws CFileException naming `fileName` when it cannot.
    explicit CAtomicFile(LPCTSTR fileName);
    ~CAtomicFile();
    // 0 when a writer could replace `fileName` (an existing file may be written, else its folder
    // takes new files), or the errno value that stands in the way.
    static int CheckAccess(LPCTSTR fileName);
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Both throw CFileException naming the target. Once a stop signal is noted (StopSignals.h),
    // Commit replaces nothing and throws CUserException.
    void Write(const void* data, UINT count);
    void Commit();

private:
    [[noreturn]] void Fail(int osError);

    int m_fd = -1;
    CString m_strFileName;
    CString m_strTempName;
};
