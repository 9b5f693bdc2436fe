#pragma once
// The error of the last failed platform call on this thread, and a readable account of it.
#include "platform/core/CString.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

DWORD GetLastError();
void SetLastError(DWORD error);
// Why the last layer service failed, as a person should read it (empty when nothing failed).
CString AfxGetLastErrorDetail();
void AfxSetLastErrorDetail(const CString& detail);
