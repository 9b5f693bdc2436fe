#include "verify/ComputeRun.h"

#include "crc/Crc32.h"
#include "platform/core/CUserException.h"
#include "verify/LengthCounter.h"
#include "platform/posix/CFileReadPlan.h"
#include "verify/ResultLines.h"

namespace {
// Tells the observer how far the run is, with the totals in bytes once they are counted.
void TellProgress(CRunObserver& observer, CRunProgress& progress, CLengthCounter* lengths)
{
    if (lengths && !progress.bBytesKnown && lengths->IsDone()) {
        progress.nBytes = lengths->Total();
        progress.bBytesKnown = true;
    }
    observer.OnProgress(progress);
}
}  // namespace

// Tells the observer of the bytes read inside a file, chunk by chunk, and feeds them to the
// file's hash when the run makes one.
class CComputeRun::ChunkListener : public CDigestListener
{
public:
    ChunkListener(CRunObserver& observer, CRunProgress& progress, CLengthCounter* lengths, CMessageDigest* hash)
        : m_observer(observer), m_progress(progress), m_lengths(lengths), m_hash(hash)
    {
    }

    void OnChunk(const unsigned char* data, UINT nBytes) override
    {
        if (m_hash)
            m_hash->Update(data, nBytes);
        m_progress.nBytesRead += nBytes;
        m_progress.nFileBytesRead += nBytes;
        TellProgress(m_observer, m_progress, m_lengths);
    }

private:
    CRunObserver& m_observer;
    CRunProgress& m_progress;
    CLengthCounter* m_lengths;
    CMessageDigest* m_hash;
};

CComputeRun::CComputeRun(const CRunSettings& settings, CRunObserver& observer) : m_settings(settings), m_observer(observer) {}

CRunResult CComputeRun::Run()
{
    CStringList files(64);
    CCrc32 crc;
    CTreeScan scan;
    try {
        scan = ScanTree(m_settings.strDirectory, files, &m_observer);
    } catch (const CUserException&) {
        CRunResult result;
        result.end = RunEnd::kStopped;
        return result;
    }
    return ReadFiles(files, crc, scan);
}

CRunResult CComputeRun::ReadFiles(const CStringList& files, CCrc32& crc, const CTreeScan& scan)
{
    CRunResult result;
    result.nFiles = files.GetCount();
    result.scan = scan;
    m_observer.OnFilesListed(files, scan);
    if (files.IsEmpty()) {
        result.end = RunEnd::kNoFiles;
        result.bCumulativeKnown = true;  // the value of no bytes at all
        return result;
    }

    // Lets the file layer read ahead: the device stays busy while each file is digested.
    CFileReadPlan readAhead(files, m_settings.nJobs);
    CRunProgress progress;
    progress.nFiles = result.nFiles;
    crc.Reset();
    result.dwCumulative = crc.m_dwCrc;
    int index = 0;
    std::optional<CLengthCounter> lengths;
    if (m_settings.bMeasureBytes)
        lengths.emplace(files);
    CLengthCounter* counter = lengths ? &*lengths : nullptr;
    std::optional<CMessageDigest> hash;
    if (m_settings.hash)
        hash.emplace(*m_settings.hash);
    try {
        TellProgress(m_observer, progress, counter);
        for (POSITION pos = files.GetHeadPosition(); pos; ++index) {
            ReadOne(index, files.GetNext(pos), crc, result, progress, readAhead, counter, hash ? &*hash : nullptr);
            if (result.end == RunEnd::kFileError)
                return result;
        }
    } catch (const CUserException&) {
        result.end = RunEnd::kStopped;
        return result;
    }

    result.bCumulativeKnown = result.nFileErrors == 0;
    if (result.bCumulativeKnown && !m_settings.bFileByFile && m_settings.expectedCrc) {
        result.verdict = MatchesExpected(result.dwCumulative, *m_settings.expectedCrc) ? RunVerdict::kMatches : RunVerdict::kFails;
    }
    return result;
}

void CComputeRun::ReadOne(int index, const CString& path, CCrc32& crc, CRunResult& result, CRunProgress& progress,
                          CFileReadPlan& readAhead, CLengthCounter* lengths, CMessageDigest* hash)
{
    m_observer.OnFileStarted(index, path);
    const DWORD before = crc.m_dwCrc;
    progress.nFileBytesRead = 0;
    ChunkListener listener(m_observer, progress, lengths, hash);
    try {
        crc.UpdateFile(path, &readAhead, &listener);
    } catch (const CFileException& error) {
        ++result.nFileErrors;
        if (!result.firstError) {
            result.firstError = error;
            result.strFirstErrorFile = path;
        }
        if (hash)
            hash->Finish();  // the next file's hash starts clean
        m_observer.OnFileError(index, path, error);
        ++progress.nFilesDone;
        TellProgress(m_observer, progress, lengths);
        if (!m_settings.bGoOnAfterFileErrors) {
            result.end = RunEnd::kFileError;
            return;
        }
        // Reading on: the next file starts from the register as a clean read would leave it.
        crc.m_dwCrc = m_settings.bFileByFile ? 0xFFFFFFFFul : before;
        return;
    }
    const std::string hashValue = hash ? hash->Finish() : std::string();
    const CFileDigest digest{index, path, progress.nFileBytesRead, before, crc.m_dwCrc, hashValue};
    if (m_settings.bFileByFile) {
        result.dwCumulative = Crc32Continue(result.dwCumulative, crc.m_dwCrc, digest.nLength);
        crc.Reset();
    } else {
        result.dwCumulative = crc.m_dwCrc;
    }
    ++result.nFilesRead;
    ++progress.nFilesDone;
    m_observer.OnFileDone(digest);
    TellProgress(m_observer, progress, lengths);
}
