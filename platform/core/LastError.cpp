/*
 * Holds an error code and its readable detail per thread; setting one leaves the other as it was.
 */
#include "platform/core/LastError.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
thread_local CString t_lastErrorDetail;
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }
CString AfxGetLastErrorDetail() { return t_lastErrorDetail; }
void AfxSetLastErrorDetail(const CString& detail) { t_lastErrorDetail = detail; }
