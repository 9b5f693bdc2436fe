#pragma once
#include "platform/core/WinTypes.h"

// The text of string `id` of the program's string table, or null when it has none.
const char* AfxFindString(UINT id);
