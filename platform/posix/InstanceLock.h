#pragma once
// A per-user lock by name: an exclusive, non-blocking flock on <runtime directory>/<name>.lock.
// The lock lives with the open file: it ends when the holder closes it, exits or is killed, so a
// crash leaves nothing stale behind. Two processes asking at the same moment: exactly one wins.
#include "platform/core/CString.h"

class CInstanceLock
{
public:
    enum Result
    {
        acquired,       // this process holds the lock now
        heldElsewhere,  // another process holds it
        failed,         // no lock file could be opened (see m_strError)
    };

    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    Result Acquire(const CString& name);
    bool IsHeld() const { return m_bHeld; }

    CString m_strPath;   // the lock file
    CString m_strError;  // why it failed
    int m_nError = 0;    // errno of the failure

private:
    int m_fd = -1;
    bool m_bHeld = false;
};

// `name` as one file name: '/', '%', control characters and a leading '.' are written as %XX, so
// different names stay different; a very long name is cut and completed with a hash of the whole.
CString AfxFileNameFor(const CString& name);
