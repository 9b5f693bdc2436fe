#pragma once
// Display names of Windows language ids, from ICU, in the user's language.
#include "platform/core/WinTypes.h"

// Writes the name of the language `language` (a language id in the low 16 bits; the high bits,
// a code page when a translation entry is passed whole, are ignored) into `name`, cut to
// `size` - 1 bytes at a character boundary. The number of bytes written without the
// terminator; 0 when the language is unknown.
DWORD VerLanguageName(DWORD language, LPTSTR name, DWORD size);
