// How far a run has got, in words, at the boundaries where the words change: the unit of an
// amount (1023 and 1024 bytes, just below and at 1 MiB), the share when files grew after they
// were measured, the time left across a minute and an hour, and the line of a stopped run.
#include "verify/ResultLines.h"
#include "verify/RunPace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ULONGLONG kMiB = 1024 * 1024;

CRunProgress Progress(int nFiles, int nFilesDone, ULONGLONG nBytesRead, ULONGLONG nBytes, bool bBytesKnown = true)
{
    CRunProgress progress;
    progress.nFiles = nFiles;
    progress.nFilesDone = nFilesDone;
    progress.nBytesRead = nBytesRead;
    progress.nBytes = nBytes;
    progress.bBytesKnown = bBytesKnown;
    return progress;
}

TEST(RunPaceTest, TextsAtTheirBoundaries)
{
    struct Case
    {
        const char* name;
        std::string shown;
        const char* expected;
    };
    const Case cases[] = {
        // Amounts: whole bytes below 1024, then one decimal of the largest unit that does not
        // round up to 1024.0 of itself.
        {"nothing read of 1023 bytes", CRunPace::DoneText(Progress(1, 0, 0, 1023)).GetString(),
         "0 of 1 file, 0 of 1023 bytes (0%)"},
        {"1024 bytes", CRunPace::DoneText(Progress(3, 1, 1024, 1024)).GetString(), "1 of 3 files, 1.0 of 1.0 KiB (100%)"},
        {"one byte short of 1 MiB", CRunPace::DoneText(Progress(2, 1, kMiB - 1, kMiB)).GetString(),
         "1 of 2 files, 1.0 of 1.0 MiB (99%)"},
        {"1 MiB", CRunPace::DoneText(Progress(2, 2, kMiB, kMiB)).GetString(), "2 of 2 files, 1.0 of 1.0 MiB (100%)"},
        {"1023 bytes, not counted", CRunPace::DoneText(Progress(2, 0, 1023, 0, false)).GetString(), "0 of 2 files, 1023 bytes"},
        {"1024 bytes, not counted", CRunPace::DoneText(Progress(2, 1, 1024, 0, false)).GetString(), "1 of 2 files, 1.0 KiB"},
        {"1,048,575 bytes, not counted", CRunPace::DoneText(Progress(2, 1, kMiB - 1, 0, false)).GetString(),
         "1 of 2 files, 1.0 MiB"},
        {"1,048,576 bytes, not counted", CRunPace::DoneText(Progress(2, 2, kMiB, 0, false)).GetString(),
         "2 of 2 files, 1.0 MiB"},
        // Files that grew after they were measured: more read than counted, never above 100%.
        {"grown", CRunPace::DoneText(Progress(2, 1, 3 * kMiB, 2 * kMiB)).GetString(), "1 of 2 files, 3.0 of 2.0 MiB (100%)"},
        {"grown, amounts alone", CRunPace::AmountsText(Progress(2, 1, 3 * kMiB, 2 * kMiB)).GetString(),
         "1 of 2 files, 3.0 of 2.0 MiB"},
        {"grown, share alone", CRunPace::ShareText(Progress(2, 1, 3 * kMiB, 2 * kMiB)).GetString(), "100%"},
        {"grown, pace", CRunPace::PaceText(Progress(2, 1, 3 * kMiB, 2 * kMiB), 1.0).GetString(), "3.0 MiB/s"},
        {"empty files only", CRunPace::DoneText(Progress(2, 1, 0, 0)).GetString(), "1 of 2 files, 0 of 0 bytes (50%)"},
        // The rate, and the time left at 1 MiB/s.
        {"too early to tell", CRunPace::PaceText(Progress(2, 0, kMiB, 10 * kMiB), 0.4).GetString(), ""},
        {"1023 bytes/s", CRunPace::PaceText(Progress(2, 0, 1023, 1023), 1.0).GetString(), "1023 bytes/s"},
        {"59 s left", CRunPace::PaceText(Progress(2, 0, kMiB, 60 * kMiB), 1.0).GetString(), "1.0 MiB/s, 59 s left"},
        {"60 s left", CRunPace::PaceText(Progress(2, 0, kMiB, 61 * kMiB), 1.0).GetString(), "1.0 MiB/s, 1 min 0 s left"},
        {"3599 s left", CRunPace::PaceText(Progress(2, 0, kMiB, 3600 * kMiB), 1.0).GetString(),
         "1.0 MiB/s, 59 min 59 s left"},
        {"3600 s left", CRunPace::PaceText(Progress(2, 0, kMiB, 3601 * kMiB), 1.0).GetString(),
         "1.0 MiB/s, 1 h 0 min left"},
        {"59.4 s", CRunPace::TimeText(59.4).GetString(), "59 s"},
        {"59.5 s", CRunPace::TimeText(59.5).GetString(), "1 min 0 s"},
        {"the rate after a stop", CRunPace::RateText(Progress(2, 0, kMiB, 60 * kMiB), 1.0).GetString(), "1.0 MiB/s"},
        // The line of a stopped run.
        {"stopped, one file", StoppedLine(0, 1, true).GetString(), "The run was stopped after 0 of 1 file."},
        {"stopped, three files", StoppedLine(1, 3, true).GetString(), "The run was stopped after 1 of 3 files."},
        {"stopped while listing", StoppedLine(0, 0, false).GetString(),
         "The run was stopped while the files were being listed."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, c.expected) << c.name;
}

}  // namespace
