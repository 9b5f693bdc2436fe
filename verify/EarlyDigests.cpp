#include "verify/EarlyDigests.h"

#include "crc/Crc32.h"
#include "platform/core/LongWork.h"
#include "platform/posix/CFile.h"
#include "platform/posix/WorkerThreads.h"

#include <new>
#include <system_error>

CEarlyDigests::CEarlyDigests(int threads, bool onlyInMemory) : m_bOnlyInMemory(onlyInMemory)
{
    for (int i = 0; i < threads; ++i) {
        try {
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads only cost time
        }
    }
}

CEarlyDigests::~CEarlyDigests()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_found.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void CEarlyDigests::Found(const CString& path)
{
    if (m_threads.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waiting.size() >= kMaxWaiting || m_kept.size() >= kMaxKept)
            return;
        m_waiting.push_back({std::string(path.View()), -1});
    }
    m_found.notify_one();
}

void CEarlyDigests::Follow(const CStringList& files)
{
    m_pFollowed = &files;
    m_aheadPos = files.GetHeadPosition();
    m_nAheadIndex = 0;
    if (m_threads.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.clear();
    }
    PutAhead(kFilesAhead);
}

// Hands the threads the followed list's files up to index `upTo`.
void CEarlyDigests::PutAhead(int upTo)
{
    if (!m_aheadPos || m_nAheadIndex > upTo)
        return;
    std::vector<Waiting> batch;
    for (; m_aheadPos && m_nAheadIndex <= upTo; ++m_nAheadIndex)
        batch.push_back({std::string(m_pFollowed->GetNext(m_aheadPos).View()), m_nAheadIndex});
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Waiting& waiting : batch)
            m_waiting.push_back(std::move(waiting));
    }
    m_found.notify_all();
}

std::optional<CEarlyDigests::Digest> CEarlyDigests::Take(const CString& path)
{
    std::optional<Kept> kept;
    const std::string key(path.View());
    if (m_pFollowed && !m_threads.empty()) {
        // Handed out in batches: one wake-up for several files.
        if (m_nAheadIndex - m_nTurn <= kFilesAhead / 2)
            PutAhead(m_nTurn + 1 + kFilesAhead);
    }
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_pFollowed) {
            ++m_nTurn;  // no thread starts this file or one before it from now on
            m_read.wait(lock, [&] { return m_reading.count(key) == 0; });
        }
        const auto it = m_kept.find(key);
        if (it == m_kept.end())
            return std::nullopt;
        kept = it->second;
        m_kept.erase(it);
    }
    const std::optional<CFileIdentity> now = CFileIdentity::OfPath(path);
    if (!now || *now != kept->identity)
        return std::nullopt;
    return kept->digest;
}

bool CEarlyDigests::Holds(const CString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_kept.count(std::string(path.View())) > 0;
}

void CEarlyDigests::Work()
{
    AfxKeepSignalsFromThisThread();
    // Stops are the run's: it meets them at its own steps.
    AfxSkipLongWorkStepsOnThisThread();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_found.wait(lock, [&] { return m_stop || !m_waiting.empty(); });
        if (m_stop)
            return;
        Waiting waiting = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (waiting.index >= 0 && waiting.index <= m_nTurn)
            continue;  // the run is there already, and reads it itself
        if (!m_reading.insert(waiting.path).second)
            continue;  // found by the scan and handed out again: one read is enough
        lock.unlock();
        try {
            ReadEarly(waiting.path);
        } catch (const std::bad_alloc&) {
            // Memory is short: the run reads the file itself, and meets the shortage if it must.
        }
        lock.lock();
        m_reading.erase(waiting.path);
        m_read.notify_all();
    }
}

void CEarlyDigests::ReadEarly(const std::string& path)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive | CFile::typeBinary) ||
        file.GetLengthAtOpen() > kMaxFileLength)
        return;
    CCrc32 crc;
    try {
        if (m_bOnlyInMemory) {
            static thread_local unsigned char buffer[32768];
            for (;;) {
                const std::optional<UINT> n = file.ReadIfInMemory(buffer, sizeof buffer);
                if (!n)
                    return;  // the device would be asked: the run reads it at its turn
                if (*n == 0)
                    break;
                crc.Update(buffer, static_cast<int>(*n));
            }
        } else {
            crc.UpdateFromFile(file, nullptr);
        }
        file.Close();
    } catch (const CFileException&) {
        return;  // the run meets it at the file's turn
    }
    const Kept kept{file.GetIdentityAtOpen(), {crc.m_dwCrc, file.GetLengthAtOpen()}};
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_kept.size() < kMaxKept)
        m_kept.emplace(path, kept);
}
