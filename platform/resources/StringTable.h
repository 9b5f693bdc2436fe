#pragma once
#include "platform/core/WinTypes.h"

// The text of string `id` of the program's string table (else of the layer's own), or null.
const char* AfxFindString(UINT id);
