#pragma once
// The full path of the running executable (empty when the system cannot tell).
#include "platform/core/CString.h"

CString AfxGetExecutablePath();
