#pragma once
// The named mutex the program uses to run once per user: created by name, it tells whether the
// name existed already. Here the name is a per-user lock (CInstanceLock): "existed already"
// means another process holds it. The creator holds it until CloseHandle or the end of the process.
// The backend hears of the lock either way (CBackend::InstanceLockFound), to serve the first
// start's windows or ask for them.
#include "platform/core/LastError.h"

typedef void* HANDLE;
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// A handle, or null on failure (GetLastError gives the errno, AfxGetLastErrorDetail the reason).
// After success GetLastError is ERROR_ALREADY_EXISTS exactly when another process holds the name.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
BOOL CloseHandle(HANDLE handle);

struct COPYDATASTRUCT;
// Sends WM_COPYDATA with `data` to the main window of the process that holds the mutex `name`
// (the first instance): its answer, or -1 when nobody answered or nothing could be sent.
LRESULT AfxSendToMutexHolder(const COPYDATASTRUCT& data);
