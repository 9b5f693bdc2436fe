/*
 * Maps the mutex calls onto a CInstanceLock whose address serves as the handle. CreateMutexA
 * returns one even when another process holds the lock, so the caller closes it in both cases.
 */
#include "platform/window/Mutex.h"

#include "platform/posix/InstanceLock.h"
#include "platform/window/Backend.h"

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR name)
{
    auto* lock = new CInstanceLock;
    switch (lock->Acquire(name ? name : "")) {
    case CInstanceLock::acquired:
        AfxGetBackend().InstanceLockFound(lock->m_strPath, true);
        // Set after the backend call, so that nothing done there can overwrite it.
        SetLastError(ERROR_SUCCESS);
        return lock;
    case CInstanceLock::heldElsewhere:
        AfxGetBackend().InstanceLockFound(lock->m_strPath, false);
        SetLastError(ERROR_ALREADY_EXISTS);
        return lock;
    case CInstanceLock::failed:
        break;
    }
    // The error is read before the lock holding it is deleted.
    SetLastError(static_cast<DWORD>(lock->m_nError));
    AfxSetLastErrorDetail(lock->m_strError);
    delete lock;
    return nullptr;
}

BOOL CloseHandle(HANDLE handle)
{
    if (!handle)
        return FALSE;
    delete static_cast<CInstanceLock*>(handle);
    return TRUE;
}

LRESULT AfxSendToMutexHolder(const COPYDATASTRUCT& data)
{
    return AfxGetBackend().SendToInstanceHolder(data).value_or(-1);
}
