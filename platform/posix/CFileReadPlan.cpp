#include "platform/posix/CFileReadPlan.h"

#include "platform/posix/FileIdentity.h"
#include "platform/posix/LongPath.h"
#include "platform/posix/ReadLease.h"
#include "platform/posix/RotationalDevice.h"
#include "platform/posix/WorkerThreads.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <optional>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>

namespace {

// Waiting on a device takes no core, so even one core keeps this many reads in flight.
constexpr int kMinIoJobs = 8;
// Page-cache advice for a long file goes out in steps of this size, so it does not run past
// the limit.
constexpr std::uint64_t kAdviceStep = 4ull << 20;
// Files a worker holds open, their contents asked for, before it reads the first of them: the
// device fetches the next ones, in list order, while the worker waits for one.
constexpr std::size_t kOpenAhead = 16;
// When the reader has overtaken the workers it reads this many files itself before it meets
// their work again, so that the two do not race for the same file.
constexpr int kLeadAfterOvertaken = 8;
// A worker with the whole window ahead of the reader sleeps until this many files are free
// again: one wake-up for a batch, not one for every file.
constexpr int kRefillBatch = 16;
// Files the page cache already holds are read as fast by the reader alone, and two threads of
// one process opening files get in each other's way in the kernel: after this many in a row a
// worker rests until the reader is kIdleFiles further, then tries again.
constexpr int kCachedBeforeResting = 16;
constexpr int kIdleFiles = 64;

int DefaultJobs(const char* firstFile)
{
    if (quenvik::posix::IsOnRotationalDevice(firstFile))
        return 2;
    return std::max(kMinIoJobs, AfxUsableProcessorCount());
}

bool LockShared(int fd)
{
    while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The same file, not written, truncated, replaced or changed in its attributes since `before`.
bool Unchanged(const struct stat& before, const struct stat& now) { return CFileIdentity(before) == CFileIdentity(now); }

// A file a worker has opened and locked and whose contents it has asked for, not read yet.
struct OpenedFile
{
    int index;
    int fd;
    struct stat atOpen;
    bool leased;
};

// The reader's own rule for bytes read whole: the lease held throughout, or else size and times
// as they were at the open.
bool StillTheSame(const OpenedFile& file)
{
    if (file.leased)
        return quenvik::posix::ReadLeaseIntact(file.fd);
    struct stat now;
    return ::fstat(file.fd, &now) == 0 && Unchanged(file.atOpen, now);
}

// Reads the `size` bytes a file had at its open into `bytes` from the start, with `flags` for
// preadv2 (RWF_NOWAIT: only what the page cache holds). True when exactly that many are there:
// one byte more is asked for, so a file that grew is not taken as whole; a short read at the
// size is not followed up, as the file's attributes are compared again when the reader comes.
bool ReadWhole(int fd, std::vector<char>& bytes, std::size_t size, int flags)
{
    bytes.resize(size + 1);
    std::size_t got = 0;
    while (got < size) {
        iovec rest{bytes.data() + got, size + 1 - got};
        const ssize_t n = ::preadv2(fd, &rest, 1, static_cast<off_t>(got), flags);
        if (n > 0)
            got += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            return false;
    }
    bytes.resize(size);
    return got == size;
}

}  // namespace

struct CFileReadPlan::State
{
    explicit State(const CStringList& list) : files(list), readerPos(list.GetHeadPosition()), claimPos(readerPos) {}

    // What the workers know of one file ahead of the reader.
    struct Slot
    {
        int index = -1;
        bool pooled = false;   // its whole contents are in `bytes`
        std::vector<char> bytes;
        struct stat atOpen{};
        std::uint64_t counted = 0;  // its bytes counted against the limit
    };

    void Work();
    void WorkAhead(std::deque<OpenedFile>& opened);
    bool OpenAhead(int index, const char* path, std::deque<OpenedFile>& opened);
    void ReadIntoPool(const OpenedFile& file);
    void Advise(int index, int fd, std::uint64_t size);
    void Pool(int index, std::vector<char>& bytes, const struct stat& atOpen);
    bool WaitForRoom(int index, std::uint64_t bytes);
    std::optional<std::vector<char>> ReaderOpened(const char* path, bool locking);
    Slot& SlotOf(int index) { return slots[index % kMaxFilesAhead]; }

    const CStringList& files;
    std::mutex mutex;
    std::condition_variable room;  // workers wait here for the reader to move on
    int wakeWorkersAt = INT_MAX;   // the reader's index at which waiting workers are woken
    bool stop = false;
    POSITION readerPos;  // the next file the reader opens, readerIndex in the list
    int readerIndex = 0;
    POSITION claimPos;  // the next file a worker takes
    int claimIndex = 0;
    std::uint64_t bytesAhead = 0;  // pooled or advised for files the reader has not reached
    Slot slots[kMaxFilesAhead];    // by index modulo the limit
    std::vector<std::thread> workers;
};

void CFileReadPlan::State::Work()
{
    AfxKeepSignalsFromThisThread();

    std::optional<std::deque<OpenedFile>> opened;  // in list order; making it may find memory short too
    try {
        opened.emplace();
        WorkAhead(*opened);
    } catch (const std::bad_alloc&) {
        // Memory is short: this worker stops working ahead, and the reader reads the files it
        // would have read. Running out is the reader's to report, when it does.
    }
    if (opened)
        for (const OpenedFile& file : *opened)
            quenvik::posix::CloseLeasedFile(file.fd);  // lets the lock and the lease go
}

void CFileReadPlan::State::WorkAhead(std::deque<OpenedFile>& opened)
{
    int cachedInARow = 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop) {
        if (cachedInARow >= kCachedBeforeResting && opened.empty()) {
            cachedInARow = kCachedBeforeResting - 1;  // one more file found cached rests again
            const int until = readerIndex + kIdleFiles;
            while (!stop && readerIndex < until) {
                wakeWorkersAt = std::min(wakeWorkersAt, until);
                room.wait(lock);
            }
            continue;
        }
        if (claimIndex < readerIndex) {  // the reader has overtaken: never work behind it
            claimPos = readerPos;
            claimIndex = readerIndex;
            for (int skipped = 0; skipped < kLeadAfterOvertaken && claimPos; ++skipped, ++claimIndex)
                files.GetNext(claimPos);
        }
        const bool canClaim = claimPos && claimIndex < readerIndex + kMaxFilesAhead && opened.size() < kOpenAhead;
        // The file the reader needs next goes first; one it has read itself is only closed.
        if (!opened.empty() && (!canClaim || opened.front().index <= readerIndex)) {
            const OpenedFile file = opened.front();
            const bool passed = file.index < readerIndex;
            opened.pop_front();
            lock.unlock();
            if (passed)
                quenvik::posix::CloseLeasedFile(file.fd);
            else
                ReadIntoPool(file);
            lock.lock();
            continue;
        }
        if (!canClaim) {
            if (!claimPos)
                break;
            wakeWorkersAt = std::min(wakeWorkersAt, claimIndex - kMaxFilesAhead + kRefillBatch);
            room.wait(lock);
            continue;
        }
        const int index = claimIndex++;
        const char* path = files.GetNext(claimPos).GetString();
        Slot& slot = SlotOf(index);
        slot.index = index;
        slot.pooled = false;
        slot.counted = 0;
        lock.unlock();
        cachedInARow = OpenAhead(index, path, opened) ? cachedInARow + 1 : 0;
        lock.lock();
    }
}

// True when the file was found whole in the page cache.
bool CFileReadPlan::State::OpenAhead(int index, const char* path, std::deque<OpenedFile>& opened)
{
    // Only what the reader itself would open: a regular file, opened without blocking, not held
    // under an exclusive lock by someone writing it. Errors are left for the reader to meet.
    const int fd = quenvik::posix::OpenAnyLength(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !LockShared(fd)) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size <= kMaxPooledFile) {
        // A file open for writing elsewhere is the reader's to refuse; the size and times are
        // taken again under the lease.
        const quenvik::posix::ReadLease lease = quenvik::posix::TakeReadLease(fd);
        if (lease == quenvik::posix::ReadLease::kWriterOpen || ::fstat(fd, &st) != 0 ||
            static_cast<std::uint64_t>(st.st_size) != size) {
            quenvik::posix::CloseLeasedFile(fd);
            return false;
        }
        const OpenedFile file{index, fd, st, lease == quenvik::posix::ReadLease::kHeld};
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (index >= readerIndex) {
                bytesAhead += size;
                SlotOf(index).counted = size;
            }
        }
        // In the page cache already: done at once. Else the device is asked for it now and the
        // file read later, after the files opened before it.
        std::vector<char> bytes;
        bool cached = false;
        try {
            cached = ReadWhole(fd, bytes, size, RWF_NOWAIT);
            if (!cached) {
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
                opened.push_back(file);
            }
        } catch (const std::bad_alloc&) {
            quenvik::posix::CloseLeasedFile(fd);
            throw;
        }
        if (cached) {
            const bool same = StillTheSame(file);
            quenvik::posix::CloseLeasedFile(fd);  // lets the lock and the lease go
            if (same)
                Pool(index, bytes, st);
        }
        return cached;
    }
    // A long file is the reader's to read; its contents are only fetched ahead, after the files
    // before it.
    for (; !opened.empty(); opened.pop_front())
        ReadIntoPool(opened.front());
    Advise(index, fd, size);
    ::close(fd);
    return false;
}

void CFileReadPlan::State::ReadIntoPool(const OpenedFile& file)
{
    std::vector<char> bytes;
    bool whole = false;
    try {
        whole = ReadWhole(file.fd, bytes, static_cast<std::size_t>(file.atOpen.st_size), 0) && StillTheSame(file);
    } catch (const std::bad_alloc&) {
        quenvik::posix::CloseLeasedFile(file.fd);
        throw;
    }
    quenvik::posix::CloseLeasedFile(file.fd);  // lets the lock and the lease go
    if (whole)
        Pool(file.index, bytes, file.atOpen);
}

void CFileReadPlan::State::Advise(int index, int fd, std::uint64_t size)
{
    for (std::uint64_t at = 0; at < size;) {
        const std::uint64_t step = std::min(kAdviceStep, size - at);
        if (!WaitForRoom(index, step))
            break;
        ::posix_fadvise(fd, static_cast<off_t>(at), static_cast<off_t>(step), POSIX_FADV_WILLNEED);
        at += step;
    }
}

// Gives the reader the whole contents of file `index`.
void CFileReadPlan::State::Pool(int index, std::vector<char>& bytes, const struct stat& atOpen)
{
    std::lock_guard<std::mutex> lock(mutex);
    Slot& slot = SlotOf(index);
    if (slot.index != index)
        return;  // the reader has read the file itself
    slot.bytes = std::move(bytes);
    slot.atOpen = atOpen;
    slot.pooled = true;
}

// Waits until `bytes` more of file `index` fit the limit and counts them; false when the plan
// stops or the reader is past the file.
bool CFileReadPlan::State::WaitForRoom(int index, std::uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(mutex);
    room.wait(lock, [&] {
        if (stop || index < readerIndex || bytesAhead == 0 || bytesAhead + bytes <= kMaxBytesAhead)
            return true;
        wakeWorkersAt = std::min(wakeWorkersAt, readerIndex + 1);
        return false;
    });
    if (stop || index < readerIndex - 1)
        return false;
    if (index >= readerIndex) {  // the file the reader is in counts no more
        bytesAhead += bytes;
        SlotOf(index).counted += bytes;
    }
    return true;
}

std::optional<std::vector<char>> CFileReadPlan::State::ReaderOpened(const char* path, bool locking)
{
    std::optional<std::vector<char>> bytes;
    struct stat atOpen{};
    std::vector<char> unused;  // freed after the lock is let go
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!readerPos)
            return bytes;
        POSITION next = readerPos;
        if (std::strcmp(files.GetNext(next).GetString(), path) != 0)
            return bytes;  // not the planned file: some other read
        // A file a worker has not finished is read by the reader itself rather than waited
        // for: the device already has the request, and the reader would wait as long.
        Slot& slot = SlotOf(readerIndex);
        if (slot.index == readerIndex) {
            if (slot.pooled && locking) {
                bytes = std::move(slot.bytes);
                atOpen = slot.atOpen;
            }
            unused = std::move(slot.bytes);
            bytesAhead -= slot.counted;
            slot = Slot();
        }
        readerPos = next;
        ++readerIndex;
        if (readerIndex >= wakeWorkersAt) {
            wakeWorkersAt = INT_MAX;
            room.notify_all();
        }
    }
    struct stat now;
    if (bytes && (::stat(path, &now) != 0 || !Unchanged(atOpen, now)))
        bytes.reset();
    return bytes;
}

CFileReadPlan::CFileReadPlan(const CStringList& files, int jobs) : m_state(std::make_unique<State>(files))
{
    if (jobs <= 0)
        jobs = files.IsEmpty() ? 1 : DefaultJobs(files.GetHead().GetString());
    // Work stays at most kMaxFilesAhead files ahead of the reader: more workers than that would
    // find nothing to do (--jobs takes up to 9999).
    const int workers = std::min({jobs, files.GetCount(), kMaxFilesAhead + 1}) - 1;
    AfxStartWorkerThreads(m_state->workers, workers, [state = m_state.get()] { state->Work(); });
}

CFileReadPlan::~CFileReadPlan()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->room.notify_all();
    for (std::thread& worker : m_state->workers)
        worker.join();
}

std::optional<std::vector<char>> CFileReadPlan::NoteOpen(const char* path, bool locking)
{
    return m_state->ReaderOpened(path, locking);
}

void CFileReadPlan::NotePassed(const char* path) { m_state->ReaderOpened(path, false); }
