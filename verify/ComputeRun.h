#pragma once
// The Compute run without a window: reads every file of a run's list in order through one CRC
// register, per file or cumulatively, tells an observer of each step and gives a result. The
// main window and quenvik-verify both drive it, so they can never disagree.
//
// A file that cannot be read whole stops the run there (as the window's run always did) unless
// the run goes on after errors (a compare). A stop the user asks for (CUserException from the
// file layer's long-work step) ends it too. Other exceptions (memory exhausted) leave the run to
// its caller. Its files are read through its read pipeline (ReadPipeline.h), whose workers read
// ahead of it; what the run sees is what reading one file after another gives.
#include "verify/RunObserver.h"
#include "verify/RunResult.h"
#include "verify/TreeScan.h"

#include <memory>
#include <optional>

class CCrc32;
class CLengthCounter;
class CReadPipeline;

struct CRunSettings
{
    CString strDirectory;
    bool bFileByFile = false;
    // Whole Disk with a value to compare: its text (compared without regard to letter case).
    std::optional<CString> expectedCrc;
    // Files read at once, the run's own included: 1 one after another, 0 by the device.
    int nJobs = 0;
    // A file that cannot be read is reported and the run reads on (the cumulative value is then
    // unknown).
    bool bGoOnAfterFileErrors = false;
    // Asks every file's length, on a thread of its own at the lowest priority while the run
    // reads, so that progress has totals in bytes once they are counted (one stat a file; a
    // front end that shows no progress leaves it; a run shorter than the count has none).
    bool bMeasureBytes = false;
    // A hash of every file beside its CRC (CFileDigest::hash), from the same read.
    std::optional<DigestKind> hash;
};

class CComputeRun
{
public:
    CComputeRun(const CRunSettings& settings, CRunObserver& observer);
    ~CComputeRun();

    // The scan of the directory into `files`, told to `scanObserver`. While it walks, the
    // files it finds start being read (ReadPipeline.h), unless the run reads one file after
    // another.
    CTreeScan Scan(CStringList& files, CRunObserver& scanObserver);
    // Reads `files` (a scan's list) in order through `crc`, which is reset first and in File by
    // File mode after every file. `scan` goes into the result.
    CRunResult ReadFiles(const CStringList& files, CCrc32& crc, const CTreeScan& scan);
    // The whole run: the scan of the directory, then the reading.
    CRunResult Run();

private:
    class BytesListener;
    class ScanForwarder;
    void FileDone(const CFileDigest& digest, CCrc32& crc, CRunResult& result, CRunProgress& progress,
                  CLengthCounter* lengths);

    const CRunSettings& m_settings;
    CRunObserver& m_observer;
    // From the scan to the end of the reading.
    std::unique_ptr<CReadPipeline> m_pipeline;
};
