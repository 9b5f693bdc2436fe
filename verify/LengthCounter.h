#pragma once
// The lengths of a run's files, added up on a thread of its own at the lowest priority while the
// run reads: progress gets totals in bytes without the run waiting for one stat a file (5 us
// each in a VM, a sixth of a warm run over 20,000 small files), and on busy cores the totals
// come later rather than the run ending later.
#include "platform/core/CString.h"
#include "platform/core/CStringList.h"

#include <atomic>
#include <thread>

class CLengthCounter
{
public:
    // `files` must stay unchanged until the counter is gone: its thread reads the run's strings
    // (the one use CString.h allows another thread), and never copies them.
    explicit CLengthCounter(const CStringList& files);
    // Stops at the next file and waits for the thread.
    ~CLengthCounter();
    CLengthCounter(const CLengthCounter&) = delete;
    CLengthCounter& operator=(const CLengthCounter&) = delete;

    bool IsDone() const { return m_bDone.load(std::memory_order_acquire); }
    // Valid once done.
    ULONGLONG Total() const { return m_nTotal; }

private:
    void Count();

    const CStringList& m_files;
    ULONGLONG m_nTotal = 0;
    std::atomic<bool> m_bDone{false};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
