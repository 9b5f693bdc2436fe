#pragma once
// Compare: the tree as it is now against a verification record. The same scan, order and file
// digest as the Compute run, but a file that cannot be read is reported and the compare goes
// on. One line per difference, in the run's order:
//   changed: PATH   missing: PATH   new: PATH   unreadable: PATH (reason)
// then "N files: A changed, B missing, C new, D unreadable" and the cumulative verdict.
// Paths of the record are only looked up among the scanned files, never opened.
#include "cli/Record.h"
#include "ui/VerifyDlg.h"

#include <cstdio>

struct CompareCounts
{
    std::size_t files = 0;  // in the tree now
    std::size_t changed = 0;
    std::size_t missing = 0;
    std::size_t added = 0;
    std::size_t unreadable = 0;
    bool cumulativeMatches = false;

    // Anything that is not just a file that could not be read.
    bool Differs() const { return changed + missing + added > 0 || (unreadable == 0 && !cumulativeMatches); }
};

// Scans dialog.m_strDirectory and compares it with `record`, writing the lines to `out`.
CompareCounts CompareWithRecord(CVerifyDlg& dialog, const VerificationRecord& record, std::FILE* out);
