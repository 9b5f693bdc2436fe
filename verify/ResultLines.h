#pragma once
// The result lines of a Compute run, as the window lists them and quenvik-verify prints them:
// one line per file (its path with the directory's prefix cut off; in File by File mode " - "
// and its CRC after it), then the separator, "Total Files = N" and, in Whole Disk mode, the
// actual value, the expected one and the verdict. A run without files has one line instead.
#include "platform/core/CString.h"
#include "verify/RunObserver.h"

#include <vector>

// A CRC as the run shows it: eight upper-case hexadecimal digits.
CString CrcText(DWORD crc);
// Whether `actual` is the expected text, compared without regard to letter case.
bool MatchesExpected(DWORD actual, const CString& expectedCrc);

// The line of one file read whole.
CString FileResultLine(const CFileDigest& digest, int nDirectoryLength, bool bFileByFile);

// The summary lines after the file lines. `actualCrc` is the register after the last file, and
// only Whole Disk mode shows it; `expectedCrc`, when given, adds the expected line and the
// verdict (the texts compared without regard to letter case).
std::vector<CString> SummaryLines(int nFiles, bool bWholeDisk, DWORD actualCrc, const CString* expectedCrc);

// The one line of a run that found no files.
CString NoFilesLine();

// The line of a run that was stopped before its end: after how many of its files, or during
// the scan (no files listed yet).
CString StoppedLine(int nFilesRead, int nFiles, bool bListed);
// The line of a run stopped at a file that could not be read: the file, cut as file lines are,
// and why.
CString StoppedAtLine(const CString& strPath, int nDirectoryLength, const CString& strMessage);

// The message (and line) after a run whose scan could not list some folders: how many, and the first.
struct CTreeScan;
CString UnreadableFoldersMessage(const CTreeScan& scan);
