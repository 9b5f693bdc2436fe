#pragma once
// Simple File Verification files for other tools (cksfv, rhash -c, ...): comment lines starting
// with ';', then "PATH CRC" lines with the standard CRC-32 (the bitwise NOT of Quenvik's
// CRC-32/JAMCRC) in upper-case hexadecimal. Paths are relative and written as raw bytes.
#include "platform/core/WinTypes.h"

#include <string>
#include <string_view>

std::string FormatSfvHead(std::string_view date);

// Appends the line of one file; FALSE when SFV cannot hold its name (a line break; a backslash,
// which SFV readers take for a folder separator; white space at its end, which they strip).
bool AppendSfvLine(std::string& sfv, std::string_view relativePath, DWORD quenvikCrc);
