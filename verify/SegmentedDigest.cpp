#include "verify/SegmentedDigest.h"

#include "crc/Crc32.h"
#include "crc/Crc32Combine.h"
#include "platform/core/LongWork.h"
#include "platform/posix/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>

// One file being digested: its segments within reach, by index modulo kSegmentsAhead.
struct CSegmentedDigest::Job
{
    Job(CFile& f, ULONGLONG length)
        : file(f), nLength(length), nSegments(static_cast<int>((length + kSegmentLength - 1) / kSegmentLength))
    {
    }

    CFile& file;
    ULONGLONG nLength;
    int nSegments;
    int nNext = 0;      // the first segment nobody has claimed
    int nCombined = 0;  // segments the run has combined
    std::atomic<bool> abandoned{false};  // the run has stopped reading the file
    Segment slots[kSegmentsAhead];

    Segment& SlotOf(int index) { return slots[index % kSegmentsAhead]; }
    bool CanClaim() const { return nNext < nSegments && nNext < nCombined + kSegmentsAhead; }
};

CSegmentedDigest::CSegmentedDigest(int helpers, bool onlyInMemory) : m_bOnlyInMemory(onlyInMemory)
{
    AfxStartWorkerThreads(m_threads, helpers, [this] { Help(); });
}

CSegmentedDigest::~CSegmentedDigest()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool CSegmentedDigest::Takes(const CFile& file) const
{
    const ULONGLONG length = file.GetLengthAtOpen();
    if (m_threads.empty() || !file.CanReadAt() || length < kMinFileLength)
        return false;
    if (!m_bOnlyInMemory)
        return true;
    // On a rotational device the helpers would find a file that is not in memory only in the
    // pieces the run's own reads bring in: a look at its start, middle and end tells first.
    unsigned char byte;
    for (const ULONGLONG at : {ULONGLONG{0}, length / 2, length - 1})
        if (!file.ReadAt(&byte, 1, at, true))
            return false;
    return true;
}

bool CSegmentedDigest::ReadSegment(const Job& job, int index, bool onlyInMemory, Segment& into, bool stepsOfLongWork)
{
    // Each thread its own buffer, of the run's chunk size: it stays in the processor's cache.
    thread_local unsigned char buffer[32768];
    const ULONGLONG start = static_cast<ULONGLONG>(index) * kSegmentLength;
    const ULONGLONG end = std::min(start + kSegmentLength, job.nLength);
    CCrc32 crc;
    ULONGLONG at = start;
    while (at < end) {
        if (stepsOfLongWork)
            AfxLongWorkStep();
        else if (job.abandoned)
            return false;
        const auto want = static_cast<UINT>(std::min<ULONGLONG>(sizeof buffer, end - at));
        const std::optional<UINT> n = job.file.ReadAt(buffer, want, at, onlyInMemory);
        if (!n)
            return false;
        if (*n == 0)
            break;  // the file is shorter now: the check at its end reports it
        crc.Update(buffer, static_cast<int>(*n));
        at += *n;
    }
    into.dwOwnCrc = crc.m_dwCrc;
    into.nLength = at - start;
    return true;
}

void CSegmentedDigest::Help()
{
    AfxKeepSignalsFromThisThread();
    AfxSkipLongWorkStepsOnThisThread();  // stops are the run's, at its own steps
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [&] { return m_stop || (m_pJob && m_pJob->CanClaim()); });
        if (m_stop)
            return;
        Job& job = *m_pJob;
        const int index = job.nNext++;
        Segment& slot = job.SlotOf(index);
        slot = Segment();
        slot.state = Segment::State::kReading;
        ++m_nBusy;
        lock.unlock();
        Segment read;
        bool whole = false;
        try {
            whole = ReadSegment(job, index, m_bOnlyInMemory, read, false);
            read.state = whole ? Segment::State::kDone : Segment::State::kLeft;
        } catch (const CFileException& error) {
            read.state = Segment::State::kFailed;
            read.error = error;
        }
        lock.lock();
        slot = read;
        --m_nBusy;
        m_segment.notify_all();
    }
}

DWORD CSegmentedDigest::Digest(CFile& file, DWORD reg, const std::function<void(UINT)>& onBytes)
{
    Job job(file, file.GetLengthAtOpen());
    std::unique_lock<std::mutex> lock(m_mutex);
    m_pJob = &job;
    // However this ends, the helpers let go of the file before the caller may close it.
    struct Release
    {
        CSegmentedDigest& self;
        std::unique_lock<std::mutex>& lock;
        ~Release()
        {
            self.m_pJob->abandoned = true;
            if (!lock.owns_lock())
                lock.lock();
            self.m_pJob = nullptr;
            self.m_segment.wait(lock, [&] { return self.m_nBusy == 0; });
        }
    } release{*this, lock};
    m_work.notify_all();

    ULONGLONG combined = 0;
    while (job.nCombined < job.nSegments) {
        Segment& next = job.SlotOf(job.nCombined);
        const bool free = job.nNext == job.nCombined;
        if (next.state == Segment::State::kReading && !free && !job.CanClaim()) {
            // The window keeps up, and a stop is met, however slow the device.
            if (m_segment.wait_for(lock, std::chrono::milliseconds(20)) == std::cv_status::timeout) {
                lock.unlock();
                AfxLongWorkStep();
                lock.lock();
            }
            continue;
        }
        if (!free && (next.state == Segment::State::kDone || next.state == Segment::State::kFailed)) {
            const Segment segment = next;
            next.state = Segment::State::kFree;
            ++job.nCombined;
            lock.unlock();
            m_work.notify_all();  // room for one more ahead
            if (segment.error)
                throw *segment.error;
            reg = Crc32Continue(reg, segment.dwOwnCrc, segment.nLength);
            combined += segment.nLength;
            onBytes(static_cast<UINT>(segment.nLength));
            file.CheckReadSoFar(combined, job.nCombined == job.nSegments);
            lock.lock();
            continue;
        }
        // The run reads a segment itself: the next one when a helper left it or nobody has
        // claimed it, else the first one free while a helper reads the next.
        int index = job.nCombined;
        if (free || next.state != Segment::State::kLeft)
            index = job.nNext++;
        Segment& slot = job.SlotOf(index);
        slot.state = Segment::State::kReading;
        lock.unlock();
        Segment read;
        try {
            ReadSegment(job, index, false, read, true);
            read.state = Segment::State::kDone;
        } catch (const CFileException& error) {
            read.state = Segment::State::kFailed;
            read.error = error;
        }
        lock.lock();
        slot = read;
    }
    if (job.nSegments == 0)
        file.CheckReadSoFar(0, true);
    return reg;
}
