/*
 * Passes blocks from one filling thread to one CRC thread through a ring of kBlocks slots. The
 * filler repeats NextBlock, fill, Submit, and ends with Finish; Work takes the blocks in the same
 * order. Two growing counters under the mutex say which slots are free or waiting.
 */
#include "crc/BackgroundCrc.h"

#include "crc/Crc32Kernels.h"
#include "platform/posix/WorkerThreads.h"

bool CBackgroundCrc::Pays() { return AfxUsableProcessorCount() > 1; }

CBackgroundCrc::CBackgroundCrc(DWORD start)
    : m_blocks(new unsigned char[kBlockSize * kBlocks]), m_register(start), m_thread([this] { Work(); })
{
}

CBackgroundCrc::~CBackgroundCrc()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

unsigned char* CBackgroundCrc::NextBlock()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // With 5 submitted and 1 done all four slots are taken; once 2 are done, block 5 reuses slot
    // 1.
    m_changed.wait(lock, [&] { return m_submitted - m_done < kBlocks; });
    return m_blocks.get() + (m_submitted % kBlocks) * kBlockSize;
}

void CBackgroundCrc::Submit(std::size_t length)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lengths[m_submitted % kBlocks] = length;
        ++m_submitted;
    }
    m_changed.notify_all();
}

DWORD CBackgroundCrc::Finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_done == m_submitted; });
    return m_register;
}

void CBackgroundCrc::Work()
{
    AfxKeepSignalsFromThisThread();
    const Crc32UpdateFn update = Crc32FastestUpdate();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || m_done < m_submitted; });
        // Tested before pending work, so destruction does not wait for the queue to empty.
        if (m_stop)
            return;
        // The slot stays reserved while unlocked, since m_done rises only after the update.
        const long k = m_done;
        lock.unlock();
        // The register is this thread's alone until the block is counted done.
        m_register = update(static_cast<std::uint32_t>(m_register), m_blocks.get() + (k % kBlocks) * kBlockSize, m_lengths[k % kBlocks]);
        lock.lock();
        ++m_done;
        m_changed.notify_all();
    }
}
