/*
 * Drives a checksum run from the directory scan to the verdict. Scan creates the pipeline and
 * forwards each file found to it; ReadFiles takes that pipeline over, or makes one when there is
 * none, and takes one result per listed file in list order. Each file's own CRC is joined to the
 * register by calculation, so the values follow the list whatever order the files were read in. A
 * CUserException becomes a kStopped result in Run and ReadFiles, but a direct caller of Scan has
 * to catch it.
 */
#include "verify/ComputeRun.h"

#include "crc/Crc32.h"
#include "platform/core/CUserException.h"
#include "platform/core/LongWork.h"
#include "verify/LengthCounter.h"
#include "verify/ReadPipeline.h"
#include "verify/ResultLines.h"

namespace {
// Tells the observer how far the run is, with the totals in bytes once they are counted.
void TellProgress(CRunObserver& observer, CRunProgress& progress, CLengthCounter* lengths)
{
    // The total is copied once, at the first report after the count is done; until then
    // bBytesKnown tells the observer not to rely on nBytes.
    if (lengths && !progress.bBytesKnown && lengths->IsDone()) {
        progress.nBytes = lengths->Total();
        progress.bBytesKnown = true;
    }
    observer.OnProgress(progress);
}
}  // namespace

// Tells the observer of the bytes the pipeline reads or hands back for the file at the turn.
class CComputeRun::BytesListener : public CReadProgress
{
public:
    BytesListener(CRunObserver& observer, CRunProgress& progress, CLengthCounter* lengths)
        : m_observer(observer), m_progress(progress), m_lengths(lengths)
    {
    }

    void OnBytes(ULONGLONG nBytes) override
    {
        m_progress.nBytesRead += nBytes;
        m_progress.nFileBytesRead += nBytes;
        TellProgress(m_observer, m_progress, m_lengths);
    }

    void OnReadAgain() override
    {
        // Takes back what this file has added, so that a second read is not counted twice: with
        // 300 bytes in all, 100 of them from this file, the counts return to 200 and 0.
        m_progress.nBytesRead -= m_progress.nFileBytesRead;
        m_progress.nFileBytesRead = 0;
    }

private:
    CRunObserver& m_observer;
    CRunProgress& m_progress;
    CLengthCounter* m_lengths;
};

// Hands each file the scan finds to the pipeline, and tells the scan's observer.
class CComputeRun::ScanForwarder : public CRunObserver
{
public:
    ScanForwarder(CReadPipeline* pipeline, CRunObserver& observer) : m_pipeline(pipeline), m_observer(observer) {}

    void OnScanProgress(int nFilesFound, const CString& strLastFound) override
    {
        if (m_pipeline)
            m_pipeline->Found(strLastFound);
        m_observer.OnScanProgress(nFilesFound, strLastFound);
    }

private:
    CReadPipeline* m_pipeline;
    CRunObserver& m_observer;
};

// Both arguments are held by reference, so they must outlive the run.
CComputeRun::CComputeRun(const CRunSettings& settings, CRunObserver& observer) : m_settings(settings), m_observer(observer) {}

CComputeRun::~CComputeRun() = default;

CTreeScan CComputeRun::Scan(CStringList& files, CRunObserver& scanObserver)
{
    m_pipeline = std::make_unique<CReadPipeline>(SizeReadPipeline(m_settings.nJobs, m_settings.strDirectory), m_settings.hash);
    ScanForwarder forwarder(m_pipeline.get(), scanObserver);
    try {
        return ScanTree(m_settings.strDirectory, files, &forwarder);
    } catch (...) {
        // A pipeline left here would be picked up by a later ReadFiles, although its scan never
        // finished.
        m_pipeline.reset();
        throw;
    }
}

CRunResult CComputeRun::Run()
{
    CStringList files(64);
    CCrc32 crc;
    CTreeScan scan;
    try {
        scan = Scan(files, m_observer);
    } catch (const CUserException&) {
        CRunResult result;
        result.end = RunEnd::kStopped;
        return result;
    }
    return ReadFiles(files, crc, scan);
}

CRunResult CComputeRun::ReadFiles(const CStringList& files, CCrc32& crc, const CTreeScan& scan)
{
    // The pipeline ends with the reading, whichever way it ends.
    std::unique_ptr<CReadPipeline> pipeline = std::move(m_pipeline);
    CRunResult result;
    result.nFiles = files.GetCount();
    result.scan = scan;
    m_observer.OnFilesListed(files, scan);
    if (files.IsEmpty()) {
        result.end = RunEnd::kNoFiles;
        result.bCumulativeKnown = true;  // the value of no bytes at all
        return result;
    }
    if (!pipeline)
        pipeline = std::make_unique<CReadPipeline>(SizeReadPipeline(m_settings.nJobs, m_settings.strDirectory), m_settings.hash);
    pipeline->Follow(files);

    CRunProgress progress;
    progress.nFiles = result.nFiles;
    crc.Reset();
    result.dwCumulative = crc.m_dwCrc;
    int index = 0;
    std::optional<CLengthCounter> lengths;
    if (m_settings.bMeasureBytes)
        lengths.emplace(files);
    CLengthCounter* counter = lengths ? &*lengths : nullptr;
    BytesListener listener(m_observer, progress, counter);
    try {
        TellProgress(m_observer, progress, counter);
        // The index advances in the loop header, so the continue after a failed file still keeps
        // it equal to the file's place in the list.
        for (POSITION pos = files.GetHeadPosition(); pos; ++index) {
            const CString& path = files.GetNext(pos);
            AfxLongWorkStep();  // a stop the user asks for, as before every chunk read
            m_observer.OnFileStarted(index, path);
            progress.nFileBytesRead = 0;
            // The register at the start of this file: the reset value in File by File mode,
            // otherwise the value after the last file that was read.
            const DWORD before = crc.m_dwCrc;
            const CFileRead read = pipeline->Take(listener);
            if (read.error) {
                ++result.nFileErrors;
                // Every error is counted and told to the observer, but the result names only the
                // first.
                if (!result.firstError) {
                    result.firstError = read.error;
                    result.strFirstErrorFile = path;
                }
                m_observer.OnFileError(index, path, *read.error);
                // A failed file counts as done but not in nFilesRead, so progress still reaches
                // nFiles when the run goes on.
                ++progress.nFilesDone;
                TellProgress(m_observer, progress, counter);
                if (!m_settings.bGoOnAfterFileErrors) {
                    result.end = RunEnd::kFileError;
                    return result;
                }
                // Reading on: the next file starts from the register as a clean read would leave it.
                crc.m_dwCrc = m_settings.bFileByFile ? 0xFFFFFFFFul : before;
                continue;
            }
            FileDone({index, path, read.nLength, before, Crc32Continue(before, read.dwOwnCrc, read.nLength), read.hash}, crc,
                     result, progress, counter);
        }
    } catch (const CUserException&) {
        result.end = RunEnd::kStopped;
        return result;
    }

    // One failed file leaves the cumulative value unknown and so rules out a verdict. Runs that
    // are stopped or end at an error return before this point.
    result.bCumulativeKnown = result.nFileErrors == 0;
    if (result.bCumulativeKnown && !m_settings.bFileByFile && m_settings.expectedCrc) {
        result.verdict = MatchesExpected(result.dwCumulative, *m_settings.expectedCrc) ? RunVerdict::kMatches : RunVerdict::kFails;
    }
    return result;
}
// File `digest.nIndex` took the register to `digest.dwAfter`.
void CComputeRun::FileDone(const CFileDigest& digest, CCrc32& crc, CRunResult& result, CRunProgress& progress,
                           CLengthCounter* lengths)
{
    if (m_settings.bFileByFile) {
        // Here dwAfter covers this file alone, so it is joined to the total by its length. For
        // files A and B, the second dwAfter covers B and the total becomes A then B; in the other
        // mode dwAfter already covers both.
        result.dwCumulative = Crc32Continue(result.dwCumulative, digest.dwAfter, digest.nLength);
        crc.Reset();
    } else {
        crc.m_dwCrc = digest.dwAfter;
        result.dwCumulative = digest.dwAfter;
    }
    ++result.nFilesRead;
    ++progress.nFilesDone;
    m_observer.OnFileDone(digest);
    TellProgress(m_observer, progress, lengths);
}
