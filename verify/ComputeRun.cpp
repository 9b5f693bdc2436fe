#include "verify/ComputeRun.h"

#include "crc/Crc32.h"
#include "platform/core/CUserException.h"
#include "platform/core/LongWork.h"
#include "platform/posix/CFileReadPlan.h"
#include "platform/posix/RotationalDevice.h"
#include "platform/posix/WorkerThreads.h"
#include "verify/EarlyDigests.h"
#include "verify/LengthCounter.h"
#include "verify/ResultLines.h"
#include "verify/SegmentedDigest.h"

#include <algorithm>
#include <climits>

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
        Count(nBytes);
    }

    // Bytes digested without passing through here.
    void Count(UINT nBytes)
    {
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

// Hands each file the scan finds to the early reads, and tells the scan's observer.
class CComputeRun::ScanForwarder : public CRunObserver
{
public:
    ScanForwarder(CEarlyDigests* early, CRunObserver& observer) : m_early(early), m_observer(observer) {}

    void OnScanProgress(int nFilesFound, const CString& strLastFound) override
    {
        if (m_early)
            m_early->Found(strLastFound);
        m_observer.OnScanProgress(nFilesFound, strLastFound);
    }

private:
    CEarlyDigests* m_early;
    CRunObserver& m_observer;
};

CComputeRun::CComputeRun(const CRunSettings& settings, CRunObserver& observer) : m_settings(settings), m_observer(observer) {}

CComputeRun::~CComputeRun() = default;

CTreeScan CComputeRun::Scan(CStringList& files, CRunObserver& scanObserver)
{
    m_early.reset();
    // Reading while the scan walks pays where reads run side by side, unless the run reads one
    // file after another. A run that hashes has the early reads hash each file too.
    if (m_settings.nJobs != 1) {
        // One a processor beside the run's own: a file in memory takes a processor to read, not
        // a device, and the run reads files too once it follows its list.
        const int processors = AfxUsableProcessorCount();
        const int threads = std::min(m_settings.nJobs > 1 ? m_settings.nJobs - 1 : INT_MAX, std::max(1, processors - 1));
        m_early = std::make_unique<CEarlyDigests>(threads, quenvik::posix::IsOnRotationalDevice(m_settings.strDirectory),
                                                  m_settings.hash);
    }
    ScanForwarder forwarder(m_early.get(), scanObserver);
    try {
        return ScanTree(m_settings.strDirectory, files, &forwarder);
    } catch (...) {
        m_early.reset();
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
    // The early reads end with the reading, whichever way it ends.
    const std::unique_ptr<CEarlyDigests> early = std::move(m_early);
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
    if (early)
        early->Follow(files);
    // Long files read side by side where a second processor can take a share: the value of
    // each segment keeps no bytes for a hash, so a run that hashes reads them in one piece.
    std::unique_ptr<CSegmentedDigest> segmented;
    if (m_settings.nJobs != 1 && !m_settings.hash) {
        const int helpers = std::min(m_settings.nJobs > 1 ? m_settings.nJobs - 1 : INT_MAX, AfxUsableProcessorCount() - 1);
        if (helpers > 0)
            segmented = std::make_unique<CSegmentedDigest>(helpers, quenvik::posix::IsOnRotationalDevice(m_settings.strDirectory));
    }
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
            const CString& path = files.GetNext(pos);
            if (const std::optional<CEarlyDigests::Digest> digest = early ? early->Take(path) : std::nullopt) {
                AfxLongWorkStep();  // a stop the user asks for, as before every chunk read
                readAhead.NotePassed(path);
                m_observer.OnFileStarted(index, path);
                const DWORD before = crc.m_dwCrc;
                progress.nBytesRead += digest->nLength;
                progress.nFileBytesRead = digest->nLength;
                FileDone({index, path, digest->nLength, before, Crc32Continue(before, digest->dwOwnCrc, digest->nLength), digest->hash},
                         crc, result, progress, counter);
                continue;
            }
            ReadOne(index, path, crc, result, progress, readAhead, counter, hash ? &*hash : nullptr, segmented.get());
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
                          CFileReadPlan& readAhead, CLengthCounter* lengths, CMessageDigest* hash, CSegmentedDigest* segmented)
{
    m_observer.OnFileStarted(index, path);
    const DWORD before = crc.m_dwCrc;
    progress.nFileBytesRead = 0;
    ChunkListener listener(m_observer, progress, lengths, hash);
    try {
        CFile file(path, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary, &readAhead);
        if (segmented && segmented->Takes(file))
            crc.m_dwCrc = segmented->Digest(file, crc.m_dwCrc, [&](UINT nBytes) { listener.Count(nBytes); });
        else
            crc.UpdateFromFile(file, &listener);
        file.Close();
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
    FileDone({index, path, progress.nFileBytesRead, before, crc.m_dwCrc, hashValue}, crc, result, progress, lengths);
}

// File `digest.nIndex` took the register to `digest.dwAfter`.
void CComputeRun::FileDone(const CFileDigest& digest, CCrc32& crc, CRunResult& result, CRunProgress& progress,
                           CLengthCounter* lengths)
{
    if (m_settings.bFileByFile) {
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
