#pragma once
// Runs a CRC register on a thread of its own over blocks of bytes handed to it in order, so
// that the thread that reads a long file only reads: with the page cache warm, the kernel's copy
// and the CRC then take two cores side by side instead of one after the other. The blocks are a
// few, reused in turn, so the bytes are still in the processor's cache when the register runs
// over them.
#include "platform/core/WinTypes.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

class CBackgroundCrc
{
public:
    static constexpr std::size_t kBlockSize = 1u << 20;
    static constexpr int kBlocks = 4;

    // Whether a second thread can pay here: more than one processor to run on.
    static bool Pays();

    // The register starts at `start`.
    explicit CBackgroundCrc(DWORD start);
    // Stops the thread, dropping blocks not run over yet.
    ~CBackgroundCrc();
    CBackgroundCrc(const CBackgroundCrc&) = delete;
    CBackgroundCrc& operator=(const CBackgroundCrc&) = delete;

    // The next block to fill, kBlockSize bytes, once the register is done with it.
    unsigned char* NextBlock();
    // Hands over the block NextBlock gave, its first `length` bytes filled.
    void Submit(std::size_t length);
    // Waits until every block handed over is run over; the register then.
    DWORD Finish();

private:
    void Work();

    std::unique_ptr<unsigned char[]> m_blocks;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_lengths[kBlocks] = {};
    long m_submitted = 0;  // blocks handed over so far; block k is m_blocks + (k % kBlocks) * kBlockSize
    long m_done = 0;       // blocks run over so far
    bool m_stop = false;
    DWORD m_register;
    std::thread m_thread;
};
