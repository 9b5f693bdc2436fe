#include "verify/LengthCounter.h"

#include "platform/posix/FileLength.h"
#include "platform/posix/ThreadPriority.h"

CLengthCounter::CLengthCounter(const CStringList& files) : m_files(files), m_thread([this] { Count(); }) {}

CLengthCounter::~CLengthCounter()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CLengthCounter::Count()
{
    // Only on time the run leaves: on busy cores the totals come later rather than the run.
    AfxLowerThisThreadsPriority();
    ULONGLONG total = 0;
    for (POSITION pos = m_files.GetHeadPosition(); pos && !m_bStop.load(std::memory_order_relaxed);)
        total += AfxGetFileLength(m_files.GetNext(pos));
    m_nTotal = total;
    m_bDone.store(true, std::memory_order_release);
}
