#include "platform/posix/CFileReadPlan.h"

#include "platform/posix/LongPath.h"
#include "platform/posix/RotationalDevice.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<int> g_jobs{0};
// Waiting on a device takes no core, so even one core keeps this many reads in flight.
constexpr int kMinIoJobs = 8;
// Page-cache advice goes out in steps of this size, so a long file does not run past the limit.
constexpr std::uint64_t kAdviceStep = 4ull << 20;

int DefaultJobs(const char* firstFile)
{
    if (quenvik::posix::IsOnRotationalDevice(firstFile))
        return 2;
    return std::max<int>(kMinIoJobs, static_cast<int>(std::thread::hardware_concurrency()));
}

bool LockShared(int fd)
{
    while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

}  // namespace

struct CFileReadPlan::State
{
    explicit State(const CStringList& list) : files(list), readerPos(list.GetHeadPosition()), claimPos(readerPos) {}

    void Work();
    void Prefetch(int index, const char* path);
    bool WaitForRoom(int index, std::uint64_t bytes);
    void ReaderOpened(const char* path);

    const CStringList& files;
    std::mutex mutex;
    std::condition_variable room;
    bool stop = false;
    POSITION readerPos;  // the next file the reader opens, readerIndex in the list
    int readerIndex = 0;
    POSITION claimPos;  // the next file a worker takes
    int claimIndex = 0;
    std::uint64_t bytesAhead = 0;                 // advised for files the reader has not reached
    std::uint64_t advised[kMaxFilesAhead] = {};   // the same per file, by index modulo the limit
    std::vector<std::thread> workers;
    State* previous = nullptr;  // the plan this one stands in for while it lives

    // The plan CFile reports its opens to; plans are made and ended on the reader's thread.
    static std::mutex activeMutex;
    static State* active;
};

std::mutex CFileReadPlan::State::activeMutex;
CFileReadPlan::State* CFileReadPlan::State::active = nullptr;

void CFileReadPlan::State::Work()
{
    // Signals are the reader's to handle.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);

    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (claimIndex < readerIndex) {  // the reader has overtaken: never work behind it
            claimPos = readerPos;
            claimIndex = readerIndex;
        }
        if (stop || !claimPos)
            return;
        if (claimIndex >= readerIndex + kMaxFilesAhead) {
            room.wait(lock);
            continue;
        }
        const int index = claimIndex++;
        const char* path = files.GetNext(claimPos).GetString();
        lock.unlock();
        Prefetch(index, path);
        lock.lock();
    }
}

void CFileReadPlan::State::Prefetch(int index, const char* path)
{
    // Only what the reader itself would open: a regular file, opened without blocking, not held
    // under an exclusive lock by someone writing it. Errors are left for the reader to meet.
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const int fd = quenvik::posix::OpenAnyLength(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && LockShared(fd)) {
        const auto size = static_cast<std::uint64_t>(st.st_size);
        for (std::uint64_t at = 0; at < size;) {
            const std::uint64_t step = std::min(kAdviceStep, size - at);
            if (!WaitForRoom(index, step))
                break;
            ::posix_fadvise(fd, static_cast<off_t>(at), static_cast<off_t>(step), POSIX_FADV_WILLNEED);
            at += step;
        }
    }
    ::close(fd);  // lets the lock go
}

// Waits until `bytes` more of file `index` fit the limit and counts them; false when the plan
// stops or the reader is past the file.
bool CFileReadPlan::State::WaitForRoom(int index, std::uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(mutex);
    room.wait(lock, [&] { return stop || index < readerIndex || bytesAhead == 0 || bytesAhead + bytes <= kMaxBytesAhead; });
    if (stop || index < readerIndex - 1)
        return false;
    if (index >= readerIndex) {  // the file the reader is in counts no more
        bytesAhead += bytes;
        advised[index % kMaxFilesAhead] += bytes;
    }
    return true;
}

void CFileReadPlan::State::ReaderOpened(const char* path)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!readerPos)
            return;
        POSITION next = readerPos;
        if (std::strcmp(files.GetNext(next).GetString(), path) != 0)
            return;  // not the planned file: some other read
        std::uint64_t& counted = advised[readerIndex % kMaxFilesAhead];
        bytesAhead -= counted;
        counted = 0;
        readerPos = next;
        ++readerIndex;
    }
    room.notify_all();
}

CFileReadPlan::CFileReadPlan(const CStringList& files) : m_state(std::make_unique<State>(files))
{
    int jobs = g_jobs.load();
    if (jobs <= 0)
        jobs = files.IsEmpty() ? 1 : DefaultJobs(files.GetHead().GetString());
    const int workers = std::min(jobs, files.GetCount()) - 1;
    for (int i = 0; i < workers; ++i) {
        try {
            m_state->workers.emplace_back([state = m_state.get()] { state->Work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads only cost time
        }
    }
    std::lock_guard<std::mutex> lock(State::activeMutex);
    m_state->previous = State::active;
    State::active = m_state.get();
}

CFileReadPlan::~CFileReadPlan()
{
    {
        std::lock_guard<std::mutex> lock(State::activeMutex);
        if (State::active == m_state.get())
            State::active = m_state->previous;
    }
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->room.notify_all();
    for (std::thread& worker : m_state->workers)
        worker.join();
}

void CFileReadPlan::SetJobs(int jobs) { g_jobs = std::max(jobs, 0); }

void CFileReadPlan::NoteOpen(const char* path)
{
    std::lock_guard<std::mutex> lock(State::activeMutex);
    if (State::active)
        State::active->ReaderOpened(path);
}
