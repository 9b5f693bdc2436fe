#include "verify/EarlyDigests.h"

#include "crc/Crc32.h"
#include "platform/core/LongWork.h"
#include "platform/posix/CFile.h"
#include "platform/posix/WorkerThreads.h"
#include "verify/DigestFeeder.h"

#include <algorithm>
#include <new>

CEarlyDigests::CEarlyDigests(int threads, bool onlyInMemory, std::optional<DigestKind> hash)
    : m_bOnlyInMemory(onlyInMemory), m_hash(hash)
{
    AfxStartWorkerThreads(m_threads, threads, [this] { Work(); });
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
        m_waiting.push_back({{std::string(path.View())}, -1});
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

// Hands the threads the followed list's files up to index `upTo`, in batches.
void CEarlyDigests::PutAhead(int upTo)
{
    if (!m_aheadPos || m_nAheadIndex > upTo)
        return;
    std::vector<Waiting> batches;
    while (m_aheadPos && m_nAheadIndex <= upTo) {
        Waiting batch{{}, m_nAheadIndex};
        for (; m_aheadPos && batch.paths.size() < kBatchFiles; ++m_nAheadIndex)
            batch.paths.emplace_back(m_pFollowed->GetNext(m_aheadPos).View());
        batches.push_back(std::move(batch));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Waiting& batch : batches)
            m_waiting.push_back(std::move(batch));
    }
    m_found.notify_all();
}

std::optional<CEarlyDigests::Digest> CEarlyDigests::Take(const CString& path)
{
    std::optional<Kept> kept;
    const std::string key(path.View());
    if (m_pFollowed && !m_threads.empty() && m_nAheadIndex - m_nTurn <= kFilesAhead - kBatchFiles)
        PutAhead(m_nTurn + kFilesAhead);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_pFollowed) {
            ++m_nTurn;  // no thread starts this file or one before it from now on
            while (m_reading.count(key) != 0) {
                if (m_waiting.empty()) {
                    m_read.wait(lock);
                    continue;
                }
                // Rather than wait for the thread, read what waits for one.
                Waiting waiting = std::move(m_waiting.front());
                m_waiting.pop_front();
                ReadWaiting(std::move(waiting), lock);
            }
        }
        const auto it = m_kept.find(key);
        if (it == m_kept.end())
            return std::nullopt;
        kept = std::move(it->second);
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
        ReadWaiting(std::move(waiting), lock);
    }
}

void CEarlyDigests::ReadWaiting(Waiting waiting, std::unique_lock<std::mutex>& lock)
{
    // The run is there already and reads these itself at their turns, from its own turn on.
    const int passed = waiting.index < 0 ? 0 : std::max(0, m_nTurn + 1 - waiting.index);
    if (passed >= static_cast<int>(waiting.paths.size()))
        return;
    waiting.paths.erase(waiting.paths.begin(), waiting.paths.begin() + passed);
    // Kept once the whole batch is read, under one lock: the run waits for the batch anyway, and
    // a lock taken for every file would meet the run's at every turn.
    std::vector<std::optional<Kept>> read;
    std::size_t marked = 0;
    try {
        read.resize(waiting.paths.size());
        // Read while the scan walked, or found by it and handed out again: one read is enough.
        for (; marked < waiting.paths.size(); ++marked) {
            std::string& path = waiting.paths[marked];
            if (m_kept.count(path) != 0 || !m_reading.insert(path).second)
                path.clear();
        }
    } catch (const std::bad_alloc&) {
        // Memory is short: the run reads these at their turns, and waits for none of them.
        for (std::size_t i = 0; i < marked; ++i)
            if (!waiting.paths[i].empty())
                m_reading.erase(waiting.paths[i]);
        return;
    }
    lock.unlock();
    for (std::size_t i = 0; i < waiting.paths.size(); ++i) {
        if (waiting.paths[i].empty())
            continue;
        try {
            read[i] = ReadEarly(waiting.paths[i]);
        } catch (const std::bad_alloc&) {
            // Memory is short: the run reads the file itself, and meets the shortage if it must.
        }
    }
    lock.lock();
    for (std::size_t i = 0; i < waiting.paths.size(); ++i) {
        std::string& path = waiting.paths[i];
        if (path.empty())
            continue;
        m_reading.erase(path);
        if (read[i] && m_kept.size() < kMaxKept) {
            try {
                m_kept.emplace(std::move(path), std::move(*read[i]));
            } catch (const std::bad_alloc&) {
                // Not kept: the run reads the file at its turn.
            }
        }
    }
    m_read.notify_all();
}

std::optional<CEarlyDigests::Kept> CEarlyDigests::ReadEarly(const std::string& path)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive | CFile::typeBinary) ||
        file.GetLengthAtOpen() > kMaxFileLength)
        return std::nullopt;
    file.LeaveTheLookAtTheEndToTheCaller();  // Take compares the identity at the file's turn
    CCrc32 crc;
    std::optional<CMessageDigest> hash;
    std::optional<CDigestFeeder> listener;
    if (m_hash) {
        hash.emplace(*m_hash);
        listener.emplace(*hash);
    }
    try {
        if (m_bOnlyInMemory) {
            static thread_local unsigned char buffer[32768];
            for (;;) {
                const std::optional<UINT> n = file.ReadIfInMemory(buffer, sizeof buffer);
                if (!n)
                    return std::nullopt;  // the device would be asked: the run reads it at its turn
                if (*n == 0)
                    break;
                crc.Update(buffer, static_cast<int>(*n));
                if (listener)
                    listener->OnChunk(buffer, *n);
            }
        } else {
            crc.UpdateFromFile(file, listener ? &*listener : nullptr);
        }
        file.Close();
    } catch (const CFileException&) {
        return std::nullopt;  // the run meets it at the file's turn
    }
    return Kept{file.GetIdentityAtOpen(), {crc.m_dwCrc, file.GetLengthAtOpen(), hash ? hash->Finish() : std::string()}};
}
