#pragma once
// The version record of a file: the record of an ELF executable is the contents of its section
// kVersionSectionName. A file that can't be read, isn't ELF or has no well-formed record has
// no record.
#include "platform/core/VersionRecord.h"

// The size of the block GetFileVersionInfo needs, or 0 when the file has no record.
// *handle is set to 0 (there is nothing to hand over between the two calls).
DWORD GetFileVersionInfoSize(LPCTSTR fileName, DWORD* handle);

// Copies the record into `data` (`length` bytes, at least GetFileVersionInfoSize) ready for
// VerQueryValue. FALSE, with the block cleared, when that can't be done.
BOOL GetFileVersionInfo(LPCTSTR fileName, DWORD handle, DWORD length, void* data);
