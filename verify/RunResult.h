#pragma once
// How a Compute run ended and what it found: what its front ends take their answers from (exit
// statuses, records, verdicts), never from the lines they show.
#include "platform/core/CString.h"
#include "platform/core/CStringList.h"
#include "platform/posix/CFileException.h"
#include "verify/TreeScan.h"

#include <optional>

enum class RunEnd
{
    kCompleted,  // every file read (with errors, in a run that goes on after them)
    kNoFiles,    // the scan found no file
    kFileError,  // stopped at a file that could not be read whole
    kStopped,    // the user asked to stop
};

enum class RunVerdict
{
    kNone,     // nothing compared: File by File, an unknown expected value, or an unfinished run
    kMatches,
    kFails,
};

struct CRunResult
{
    RunEnd end = RunEnd::kCompleted;
    RunVerdict verdict = RunVerdict::kNone;
    int nFiles = 0;      // in the file list ("Total Files")
    int nFilesRead = 0;  // read whole
    // The Whole Disk value: the register run through every file in order. Known only when every
    // file was read whole.
    DWORD dwCumulative = 0xFFFFFFFFul;
    bool bCumulativeKnown = false;
    // The first file that could not be read whole, and why.
    std::optional<CFileException> firstError;
    CString strFirstErrorFile;
    int nFileErrors = 0;
    // The folders the scan could not list (their files are missing).
    CTreeScan scan;

    // Every file of the tree was read whole.
    bool ReadEverything() const { return end == RunEnd::kCompleted && nFileErrors == 0 && scan.unreadableFolders.empty(); }
};
