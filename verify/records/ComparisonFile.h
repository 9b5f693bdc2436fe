#pragma once
// A file to compare a tree with: what it is, told by its content (a record by its first line, a
// checksum file of another tool by the form of its lines), and a record's contents read. The one
// place that decides it.
#include "verify/records/Record.h"

enum class ComparisonFileKind
{
    kRecord,     // "Quenvik record ..." on its first line, of any version
    kChecksums,  // an SFV, *sum or tagged checksum file (ChecksumFile.h)
    kUnknown,  // anything else, or a file that cannot be read
};

// Looks at the start of `fileName` only (a regular file; anything else is kUnknown).
ComparisonFileKind IdentifyComparisonFile(LPCTSTR fileName);

// Reads `fileName` into `record` after telling what it is; on failure `error` says what is
// wrong and, for a file out of form, on which line.
bool ReadComparisonFile(LPCTSTR fileName, VerificationRecord& record, std::string& error);
