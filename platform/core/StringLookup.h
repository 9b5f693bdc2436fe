#pragma once
// Where CString::LoadString finds the text of a string number. The resources hand their lookup
// over when the program names its module at start-up (AfxSetResourceModule); until then, and
// with none, every lookup fails.
#include "platform/core/WinTypes.h"

// The text of string `id`, or null when there is none.
using AfxStringFinder = const char* (*)(UINT id);

void AfxSetStringFinder(AfxStringFinder finder);
const char* AfxFindString(UINT id);
