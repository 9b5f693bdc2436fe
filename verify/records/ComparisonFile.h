#pragma once
// A file to compare a tree with: what it is, told by its first line, and its contents read as a
// record. The one place that decides it, so that another kind of file (a list of checksums)
// can be read here later and compared the same way.
#include "verify/records/Record.h"

enum class ComparisonFileKind
{
    kRecord,   // "Quenvik record ..." on its first line, of any version
    kUnknown,  // anything else, or a file that cannot be read
};

// Looks at the start of `fileName` only (a regular file; anything else is kUnknown).
ComparisonFileKind IdentifyComparisonFile(LPCTSTR fileName);

// Reads `fileName` into `record` after telling what it is; on failure `error` says what is
// wrong and, for a file out of form, on which line.
bool ReadComparisonFile(LPCTSTR fileName, VerificationRecord& record, std::string& error);
