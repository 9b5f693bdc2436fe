#pragma once
// Strings of a resource module by number, into a buffer of the caller's.
#include "platform/resources/Resources.h"

typedef const ResourceModule* HINSTANCE;

// The module the program handed to the layer.
HINSTANCE AfxGetResourceHandle();

// Copies string `id` of `module` into `buffer`, cut to bufferMax - 1 bytes (never inside a UTF-8
// character) and terminated. The number of bytes copied; 0 when the module has no such string
// (the buffer then holds an empty text).
int LoadStringA(HINSTANCE module, UINT id, LPTSTR buffer, int bufferMax);
