#include "verify/ReadPipeline.h"

#include "crc/Crc32.h"
#include "crc/Crc32Combine.h"
#include "platform/core/LongWork.h"
#include "platform/posix/CFile.h"
#include "platform/posix/OpenBeneath.h"
#include "platform/posix/RotationalDevice.h"
#include "platform/posix/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

CReadSizing SizeReadPipeline(int jobs, const char* directory)
{
    CReadSizing sizing;
    if (jobs == 1)
        return sizing;
    sizing.bOnlyInMemory = quenvik::posix::IsOnRotationalDevice(directory);
    if (jobs > 1)
        sizing.nWorkers = jobs - 1;
    else if (sizing.bOnlyInMemory)
        sizing.nWorkers = 1;
    else
        sizing.nWorkers = std::max(8, AfxUsableProcessorCount()) - 1;
    // No more workers than there can be files ahead of the reader.
    sizing.nWorkers = std::min(sizing.nWorkers, CReadPipeline::kFilesAhead);
    return sizing;
}

namespace {

constexpr UINT kChunk = 32768;
constexpr UINT kOpenFlags = CFile::modeRead | CFile::shareExclusive | CFile::typeBinary;

// Thrown on a worker when the pipeline stops: its work is dropped.
struct StopWork
{
};

struct Segment
{
    enum class State { kFree, kReading, kDone, kLeft } state = State::kFree;
    DWORD dwOwnCrc = 0xFFFFFFFFul;
    ULONGLONG nLength = 0;
    std::optional<CFileException> error;
};

struct Slot
{
    enum class State {
        kWaiting,     // no one has started it
        kReading,     // someone reads it whole, or opens it
        kHanded,      // opened out of turn, its bytes not in memory: the reader's at its turn
        kSegmented,   // open, read in segments
        kAwaitFound,  // read while the scan walked, not ended yet
        kDone,
    };
    int index = 0;
    std::string name, display;
    State state = State::kWaiting;
    // Opened before the reader's turn: at the turn the path must still name the file as it was.
    bool bOutOfTurn = false;
    // Bytes read so far by whoever reads it whole, for the reader's progress while it waits.
    std::atomic<ULONGLONG> nBytesSoFar{0};
    CFileRead result;
    std::unique_ptr<CFile> file;
    std::vector<Segment> segments;
    int nCombined = 0;
    int nSegmentsReading = 0;
    ULONGLONG nCombinedBytes = 0;
    bool bSegmentsFailed = false;
};

using SlotPtr = std::shared_ptr<Slot>;

DWORD Continue(DWORD ownSoFar, const Segment& segment)
{
    return Crc32Continue(ownSoFar, segment.dwOwnCrc, segment.nLength);
}

}  // namespace

struct CReadPipeline::State
{
    CReadSizing sizing;
    std::optional<DigestKind> hash;

    std::mutex mutex;
    std::condition_variable work;  // something to do, or stop
    std::condition_variable done;  // a slot or segment moved on
    bool stop = false;
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;

    // The list, handed out by the reader's thread.
    std::function<bool(std::string& name, std::string& display)> next;
    const CDirectoryBeneath* beneath = nullptr;
    bool onceEach = false;
    std::map<std::pair<unsigned long long, unsigned long long>, int> claimed;  // device, inode: first index
    std::deque<SlotPtr> window;  // from the reader's turn on
    int nNextIndex = 0;
    bool bListEnded = false;

    // While the scan walks.
    bool following = false;
    std::deque<std::string> found;
    std::unordered_set<std::string> foundReading;
    std::unordered_map<std::string, CFileRead> kept;
    std::unordered_map<std::string, SlotPtr> awaiting;

    void Work();
    void Fill(int upTo);
    SlotPtr ClaimWaiting();
    bool HelpWithSegments(std::unique_lock<std::mutex>& lock, const Slot* only, bool outOfTurn, bool worker);
    void ReadSlot(Slot& slot, CReadProgress* progress, bool outOfTurn, bool worker);
    // Reads `file` whole into `into`; false when out of turn its bytes are not all in memory
    // (the file is then untouched past its start).
    bool ReadWhole(CFile& file, CFileRead& into, CReadProgress* progress, bool outOfTurn, bool worker,
                   std::atomic<ULONGLONG>* bytesSoFar = nullptr);
    // The one "still the same file" rule, at the reader's turn, for a file opened before it: the
    // path names the same file, unchanged since (one stat).
    static bool StillTheSame(const Slot& slot);
    // Drops what was read of the slot's file out of turn: the reader reads it at its turn.
    void ReadAtTheTurn(Slot& slot, std::unique_lock<std::mutex>& lock);
    void ReadSegment(Slot& slot, int index, bool outOfTurn, bool worker);
    void ReadFound(const std::string& path);
    void TakeSegmented(Slot& slot, CReadProgress& progress, std::unique_lock<std::mutex>& lock);
    void WaitAWhile(std::unique_lock<std::mutex>& lock);
};

CReadPipeline::CReadPipeline(const CReadSizing& sizing, std::optional<DigestKind> hash) : m_state(std::make_unique<State>())
{
    m_state->sizing = sizing;
    m_state->hash = hash;
    AfxStartWorkerThreads(m_state->threads, sizing.nWorkers, [state = m_state.get()] { state->Work(); });
}

CReadPipeline::~CReadPipeline()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
        m_state->stopping = true;
    }
    m_state->work.notify_all();
    for (std::thread& thread : m_state->threads)
        thread.join();
}

void CReadPipeline::Found(const CString& path)
{
    State& s = *m_state;
    // On a rotational device the scan's reads would seek between folders; and a file found not in
    // memory would be opened twice.
    if (s.threads.empty() || s.sizing.bOnlyInMemory)
        return;
    try {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.following || s.found.size() >= kMaxFound || s.kept.size() >= kMaxKept)
            return;
        s.found.emplace_back(path.View());
    } catch (const std::bad_alloc&) {
        return;  // read at its turn
    }
    s.work.notify_one();
}

void CReadPipeline::Follow(const CStringList& files)
{
    State& s = *m_state;
    POSITION pos = files.GetHeadPosition();
    s.next = [&files, pos](std::string& name, std::string& display) mutable {
        if (!pos)
            return false;
        name = files.GetNext(pos).View();
        display = name;
        return true;
    };
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.following = true;
        s.found.clear();
    }
    s.Fill(kFilesAhead - 1);
}

void CReadPipeline::FollowBeneath(const CDirectoryBeneath& directory, const std::string& directoryName,
                                  const std::vector<std::string>& names, bool onceEach)
{
    State& s = *m_state;
    s.beneath = &directory;
    s.onceEach = onceEach;
    std::size_t at = 0;
    s.next = [&names, &directoryName, at](std::string& name, std::string& display) mutable {
        if (at >= names.size())
            return false;
        name = names[at++];
        display = directoryName + "/" + name;
        return true;
    };
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.following = true;
        s.found.clear();
    }
    s.Fill(kFilesAhead - 1);
}

// Adds the list's files up to index `upTo` to the window (the reader's thread).
void CReadPipeline::State::Fill(int upTo)
{
    bool added = false;
    while (!bListEnded && nNextIndex <= upTo) {
        auto slot = std::make_shared<Slot>();
        if (!next(slot->name, slot->display)) {
            bListEnded = true;
            break;
        }
        slot->index = nNextIndex++;
        std::lock_guard<std::mutex> lock(mutex);
        if (!kept.empty()) {
            if (const auto it = kept.find(slot->name); it != kept.end()) {
                slot->result = std::move(it->second);
                slot->bOutOfTurn = true;
                slot->state = Slot::State::kDone;
                kept.erase(it);
            }
        }
        if (slot->state == Slot::State::kWaiting && foundReading.count(slot->name) != 0) {
            slot->state = Slot::State::kAwaitFound;
            awaiting[slot->name] = slot;
        }
        window.push_back(std::move(slot));
        added = true;
    }
    if (added)
        work.notify_all();
}

SlotPtr CReadPipeline::State::ClaimWaiting()
{
    for (const SlotPtr& slot : window) {
        if (slot->state == Slot::State::kWaiting) {
            slot->state = Slot::State::kReading;
            return slot;
        }
    }
    return nullptr;
}

void CReadPipeline::State::Work()
{
    AfxKeepSignalsFromThisThread();
    // Stops are the reader's: it meets them at its own steps, and stops the pool.
    AfxSkipLongWorkStepsOnThisThread();
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop) {
        try {
            if (HelpWithSegments(lock, nullptr, true, true))
                continue;
            if (const SlotPtr slot = ClaimWaiting()) {
                lock.unlock();
                ReadSlot(*slot, nullptr, true, true);
                lock.lock();
                done.notify_all();
                continue;
            }
            if (!following && !found.empty()) {
                std::string path = std::move(found.front());
                found.pop_front();
                foundReading.insert(path);
                lock.unlock();
                ReadFound(path);
                lock.lock();
                continue;
            }
        } catch (const StopWork&) {
            if (!lock.owns_lock())
                lock.lock();
            return;
        } catch (const std::bad_alloc&) {
            // Memory is short: this worker stops, and leaves its files to the others and the
            // reader (what it had claimed it gave back).
            if (!lock.owns_lock())
                lock.lock();
            return;
        }
        work.wait(lock);
    }
}

// Opens the slot's file and reads it, or leaves it in segments or to the reader.
void CReadPipeline::State::ReadSlot(Slot& slot, CReadProgress* progress, bool outOfTurn, bool worker)
{
    std::unique_ptr<CFile> file;
    CFileRead result;
    bool opened = false;
    try {
        file = std::make_unique<CFile>();
        CFileException error;
        if (beneath) {
            const int fd = beneath->OpenFile(slot.name.c_str());
            if (fd < 0) {
                const int e = errno;
                result.error = CFileException(CFileException::OsErrorToCause(e), e, slot.display.c_str());
                result.bNotOpened = true;
                opened = false;
            } else {
                opened = file->Attach(fd, slot.display.c_str(), kOpenFlags, &error);
            }
        } else {
            opened = file->Open(slot.name.c_str(), kOpenFlags, &error);
        }
        if (!opened && !result.error)
            result.error = error;
        if (outOfTurn) {
            std::lock_guard<std::mutex> lock(mutex);
            slot.bOutOfTurn = true;
        }
        if (opened) {
            result.bOpened = true;
            result.identity = file->GetIdentityAtOpen();
            if (onceEach) {
                std::lock_guard<std::mutex> lock(mutex);
                const auto key = std::make_pair<unsigned long long, unsigned long long>(result.identity.dev, result.identity.ino);
                const auto [it, first] = claimed.try_emplace(key, slot.index);
                if (!first && it->second < slot.index) {
                    result.bSameAsEarlier = true;
                    opened = false;
                    file->Abort();
                } else {
                    it->second = std::min(it->second, slot.index);
                }
            }
        }
        if (opened && !hash && file->GetLengthAtOpen() >= kLongFile && !threads.empty()) {
            const auto count = static_cast<std::size_t>((file->GetLengthAtOpen() + kSegment - 1) / kSegment);
            std::vector<Segment> segments(count);
            std::lock_guard<std::mutex> lock(mutex);
            slot.result = std::move(result);
            slot.segments = std::move(segments);
            slot.file = std::move(file);
            slot.state = Slot::State::kSegmented;
            work.notify_all();
            return;
        }
        if (opened && !ReadWhole(*file, result, progress, outOfTurn, worker, outOfTurn ? &slot.nBytesSoFar : nullptr)) {
            // Its bytes must come from the device: the reader's at its turn, the lease let go.
            file->PauseUntilRead();
            std::lock_guard<std::mutex> lock(mutex);
            slot.result = std::move(result);
            slot.file = std::move(file);
            slot.state = Slot::State::kHanded;
            return;
        }
    } catch (const std::bad_alloc&) {
        if (!outOfTurn)
            throw;
        // Memory is short out of turn: the reader reads the file at its turn, and meets the
        // shortage if it must.
        std::lock_guard<std::mutex> lock(mutex);
        if (opened && file && !result.error && !result.bSameAsEarlier) {
            file->PauseUntilRead();
            slot.file = std::move(file);
            slot.state = Slot::State::kHanded;
        } else {
            slot.state = Slot::State::kWaiting;
        }
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    slot.result = std::move(result);
    slot.state = Slot::State::kDone;
}

bool CReadPipeline::State::ReadWhole(CFile& file, CFileRead& into, CReadProgress* progress, bool outOfTurn, bool worker,
                                     std::atomic<ULONGLONG>* bytesSoFar)
{
    // Each thread its own buffer.
    thread_local unsigned char buffer[kChunk];
    const bool onlyInMemory = outOfTurn && sizing.bOnlyInMemory;
    std::optional<CMessageDigest> digest;
    if (hash)
        digest.emplace(*hash);
    for (;;) {
        try {
            CCrc32 crc;
            ULONGLONG length = 0;
            for (;;) {
                if (worker && stopping.load(std::memory_order_relaxed))
                    throw StopWork();
                UINT n;
                if (onlyInMemory) {
                    const std::optional<UINT> got = file.ReadIfInMemory(buffer, kChunk);
                    if (!got) {
                        if (length != 0)
                            file.ReadFromStart();
                        return false;
                    }
                    n = *got;
                } else {
                    n = file.Read(buffer, kChunk);
                }
                if (n == 0)
                    break;
                crc.Update(buffer, static_cast<int>(n));
                if (digest)
                    digest->Update(buffer, n);
                length += n;
                if (progress)
                    progress->OnBytes(n);
                if (bytesSoFar)
                    bytesSoFar->store(length, std::memory_order_relaxed);
            }
            into.dwOwnCrc = crc.m_dwCrc;
            into.nLength = length;
            into.identity = file.GetIdentityAtOpen();
            if (digest)
                into.hash = digest->Finish();
            file.Close();
            return true;
        } catch (const CFileException& error) {
            if (digest)
                digest->Finish();  // the next read starts clean
            bool again = false;
            try {
                again = error.m_cause == CFileException::fileChanged && file.ReadAgainWhenStill();
            } catch (const CFileException& restartError) {
                into.error = restartError;
                file.Abort();
                return true;
            }
            if (again) {
                if (progress)
                    progress->OnReadAgain();
                if (bytesSoFar)
                    bytesSoFar->store(0, std::memory_order_relaxed);
                continue;
            }
            into.error = error;
            file.Abort();
            return true;
        }
    }
}

// Reads segment `index` of the slot's file (its file stays open while any segment is read).
void CReadPipeline::State::ReadSegment(Slot& slot, int index, bool outOfTurn, bool worker)
{
    thread_local unsigned char buffer[kChunk];
    Segment& segment = slot.segments[static_cast<std::size_t>(index)];  // claimed: this thread's alone
    const ULONGLONG start = static_cast<ULONGLONG>(index) * kSegment;
    const ULONGLONG length = std::min(kSegment, slot.file->GetLengthAtOpen() - start);
    const bool onlyInMemory = outOfTurn && sizing.bOnlyInMemory;
    CCrc32 crc;
    ULONGLONG read = 0;
    std::optional<CFileException> error;
    bool left = false;
    try {
        while (read < length) {
            if (worker && stopping.load(std::memory_order_relaxed))
                throw StopWork();
            if (!worker)
                AfxLongWorkStep();
            const std::optional<UINT> n = slot.file->ReadAt(buffer, static_cast<UINT>(std::min<ULONGLONG>(kChunk, length - read)),
                                                            start + read, onlyInMemory);
            if (!n) {
                left = true;
                break;
            }
            if (*n == 0)
                break;  // shorter than at the open: the end's check says so
            crc.Update(buffer, static_cast<int>(*n));
            read += *n;
        }
    } catch (const CFileException& e) {
        error = e;
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex);
        segment.state = Segment::State::kFree;
        --slot.nSegmentsReading;
        done.notify_all();
        throw;
    }
    std::lock_guard<std::mutex> lock(mutex);
    --slot.nSegmentsReading;
    if (left) {
        segment.state = Segment::State::kLeft;
    } else {
        segment.dwOwnCrc = crc.m_dwCrc;
        segment.nLength = read;
        segment.error = error;
        segment.state = Segment::State::kDone;
    }
    done.notify_all();
}

// Claims a segment to read (of `only`'s file, or of the earliest file in segments) and reads it;
// false when there is none. With the lock held on entry and exit.
bool CReadPipeline::State::HelpWithSegments(std::unique_lock<std::mutex>& lock, const Slot* only, bool outOfTurn, bool worker)
{
    for (const SlotPtr& slot : window) {
        if (only && slot.get() != only)
            continue;
        if (slot->state != Slot::State::kSegmented || slot->bSegmentsFailed)
            continue;
        const int limit = std::min<int>(static_cast<int>(slot->segments.size()), slot->nCombined + kSegmentsAhead);
        for (int i = slot->nCombined; i < limit; ++i) {
            Segment& segment = slot->segments[static_cast<std::size_t>(i)];
            // A segment not in memory is the reader's to read.
            if (segment.state == Segment::State::kFree || (!outOfTurn && segment.state == Segment::State::kLeft)) {
                segment.state = Segment::State::kReading;
                ++slot->nSegmentsReading;
                const SlotPtr keep = slot;
                lock.unlock();
                try {
                    ReadSegment(*keep, i, outOfTurn, worker);
                } catch (...) {
                    lock.lock();
                    throw;
                }
                lock.lock();
                return true;
            }
        }
    }
    return false;
}

void CReadPipeline::State::ReadFound(const std::string& path)
{
    CFileRead result;
    bool keep = false;
    // Only short regular files: a long one is read in segments at its turn, and opened then.
    const std::optional<CFileIdentity> look = CFileIdentity::OfPath(path.c_str());
    if (look && look->IsRegularFile() && static_cast<ULONGLONG>(look->size) <= kShortFile) {
        try {
            CFile file;
            if (file.Open(path.c_str(), kOpenFlags)) {
                if (file.GetLengthAtOpen() <= kShortFile) {
                    ReadWhole(file, result, nullptr, true, true);
                    keep = !result.error;
                }
            }
        } catch (const std::bad_alloc&) {
            keep = false;
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    foundReading.erase(path);
    const auto waiting = awaiting.find(path);
    if (waiting != awaiting.end()) {
        Slot& slot = *waiting->second;
        if (keep) {
            slot.result = std::move(result);
            slot.bOutOfTurn = true;
            slot.state = Slot::State::kDone;
        } else {
            slot.state = Slot::State::kWaiting;
        }
        awaiting.erase(waiting);
        done.notify_all();
        work.notify_all();
    } else if (keep && kept.size() < CReadPipeline::kMaxKept) {
        try {
            kept.emplace(path, std::move(result));
        } catch (const std::bad_alloc&) {
            // Not kept: the reader reads the file at its turn.
        }
    }
}

void CReadPipeline::State::WaitAWhile(std::unique_lock<std::mutex>& lock)
{
    // A worker reading a long file for the reader: its stops are still met on time.
    done.wait_for(lock, std::chrono::milliseconds(50));
    lock.unlock();
    try {
        AfxLongWorkStep();
    } catch (...) {
        lock.lock();
        throw;
    }
    lock.lock();
}

// The reader's turn is a file in segments: it reads what no worker has started, combines the
// segments' values in file order and checks the file at its end as one reader would.
void CReadPipeline::State::TakeSegmented(Slot& slot, CReadProgress& progress, std::unique_lock<std::mutex>& lock)
{
    CFile& file = *slot.file;
    DWORD own = slot.result.dwOwnCrc;
    std::optional<CFileException> failure;
    while (!failure && slot.nCombined < static_cast<int>(slot.segments.size())) {
        Segment& segment = slot.segments[static_cast<std::size_t>(slot.nCombined)];
        if (segment.state == Segment::State::kDone) {
            if (segment.error) {
                failure = segment.error;
                break;
            }
            own = slot.nCombined == 0 ? segment.dwOwnCrc : Continue(own, segment);
            slot.nCombinedBytes += segment.nLength;
            ++slot.nCombined;
            const ULONGLONG bytes = segment.nLength;
            const bool shortSegment = bytes < kSegment && slot.nCombined < static_cast<int>(slot.segments.size());
            lock.unlock();
            progress.OnBytes(bytes);
            try {
                // The checks one reader makes on its way (the lease at least every 1 MiB).
                file.CheckReadSoFar(slot.nCombinedBytes, shortSegment);
            } catch (const CFileException& e) {
                failure = e;
            }
            lock.lock();
            continue;
        }
        if (!HelpWithSegments(lock, &slot, false, false))
            WaitAWhile(lock);
    }
    slot.bSegmentsFailed = true;  // no one starts another segment
    while (slot.nSegmentsReading > 0)
        done.wait(lock);
    lock.unlock();
    if (!failure) {
        try {
            // Without a lease, one more read finds a file grown since the open.
            unsigned char probe;
            const std::optional<UINT> beyond = file.ReadAt(&probe, 1, slot.nCombinedBytes, false);
            file.CheckReadSoFar(slot.nCombinedBytes + (beyond ? *beyond : 0), true);
            slot.result.dwOwnCrc = own;
            slot.result.nLength = slot.nCombinedBytes;
            file.Close();
        } catch (const CFileException& e) {
            failure = e;
        }
    }
    if (failure) {
        bool again = false;
        try {
            again = failure->m_cause == CFileException::fileChanged && file.ReadAgainWhenStill();
        } catch (const CFileException& e) {
            failure = e;
        }
        if (again) {
            // Read again in one piece, in order, by the reader.
            progress.OnReadAgain();
            CFileRead result;
            result.bOpened = true;
            result.identity = file.GetIdentityAtOpen();
            ReadWhole(file, result, &progress, false, false);
            lock.lock();
            slot.result = std::move(result);
            slot.state = Slot::State::kDone;
            return;
        }
        slot.result.error = failure;
        file.Abort();
    }
    lock.lock();
    slot.state = Slot::State::kDone;
}

bool CReadPipeline::State::StillTheSame(const Slot& slot)
{
    if (!slot.result.bOpened || slot.result.error)
        return false;  // an error met ahead is met again at the turn, as one reader meets it
    const std::optional<CFileIdentity> now = CFileIdentity::OfPath(slot.name.c_str());
    return now && *now == slot.result.identity;
}

void CReadPipeline::State::ReadAtTheTurn(Slot& slot, std::unique_lock<std::mutex>& lock)
{
    slot.bSegmentsFailed = true;  // no one starts another segment
    while (slot.nSegmentsReading > 0)
        done.wait(lock);
    if (slot.file)
        slot.file->Abort();
    slot.file.reset();
    slot.segments.clear();
    slot.nCombined = 0;
    slot.nCombinedBytes = 0;
    slot.bSegmentsFailed = false;
    slot.result = CFileRead();
    slot.bOutOfTurn = false;
    slot.nBytesSoFar = 0;
    slot.state = Slot::State::kWaiting;
}

CFileRead CReadPipeline::Take(CReadProgress& progress)
{
    State& s = *m_state;
    const int turn = s.window.empty() ? s.nNextIndex : s.window.front()->index;
    s.Fill(turn + kFilesAhead);
    if (s.window.empty())
        throw std::logic_error("CReadPipeline::Take past the end of the list");
    const SlotPtr slot = s.window.front();
    bool told = false;  // the bytes were told as they were read
    ULONGLONG toldSoFar = 0;  // of a file a worker reads whole
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        if (slot->bOutOfTurn && !s.beneath &&
            (slot->state == Slot::State::kDone || slot->state == Slot::State::kSegmented)) {
            lock.unlock();
            const bool same = State::StillTheSame(*slot);
            lock.lock();
            slot->bOutOfTurn = false;
            if (!same) {
                if (toldSoFar > 0)
                    progress.OnReadAgain();
                toldSoFar = 0;
                s.ReadAtTheTurn(*slot, lock);
                continue;
            }
        }
        switch (slot->state) {
        case Slot::State::kDone: {
            s.window.pop_front();
            lock.unlock();
            if (!told && slot->result.nLength > toldSoFar && !slot->result.error)
                progress.OnBytes(slot->result.nLength - toldSoFar);
            return std::move(slot->result);
        }
        case Slot::State::kWaiting:
            slot->state = Slot::State::kReading;
            lock.unlock();
            s.ReadSlot(*slot, &progress, false, false);
            told = true;
            lock.lock();
            break;
        case Slot::State::kHanded: {
            slot->state = Slot::State::kReading;
            std::unique_ptr<CFile> file = std::move(slot->file);
            CFileRead result = std::move(slot->result);
            lock.unlock();
            try {
                file->ReadFromStart();
                s.ReadWhole(*file, result, &progress, false, false);
            } catch (const CFileException& error) {
                result.error = error;
            }
            told = true;
            lock.lock();
            slot->result = std::move(result);
            slot->state = Slot::State::kDone;
            break;
        }
        case Slot::State::kSegmented:
            told = true;
            s.TakeSegmented(*slot, progress, lock);
            break;
        case Slot::State::kReading:
        case Slot::State::kAwaitFound:
            // Someone else reads the file at the turn: read what waits further on meanwhile.
            if (const SlotPtr ahead = s.ClaimWaiting()) {
                lock.unlock();
                s.ReadSlot(*ahead, nullptr, true, false);
                lock.lock();
                break;
            }
            if (!s.HelpWithSegments(lock, nullptr, true, false)) {
                s.WaitAWhile(lock);
                // The bytes a worker has read of the file at the turn so far.
                const ULONGLONG soFar = slot->nBytesSoFar.load(std::memory_order_relaxed);
                if (soFar < toldSoFar) {
                    progress.OnReadAgain();
                    toldSoFar = 0;
                }
                if (soFar > toldSoFar) {
                    progress.OnBytes(soFar - toldSoFar);
                    toldSoFar = soFar;
                }
            }
            break;
        }
    }
}
