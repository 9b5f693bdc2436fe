#pragma once
// Joining CRC values of consecutive byte runs without reading the bytes again: the register is
// linear in its start value, so running it on from any value over bytes whose own CRC (from a
// reset) is known takes only the bytes' length.
#include "platform/core/WinTypes.h"

// The register after running on from `before` over `length` bytes whose own CRC is `own`.
DWORD Crc32Continue(DWORD before, DWORD own, ULONGLONG length);

// The own CRC of `length` bytes that took the register from `before` to `after`.
DWORD Crc32OwnValue(DWORD before, DWORD after, ULONGLONG length);
