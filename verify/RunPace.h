#pragma once
// How far a run has got, in words, for the window's status and the terminal's progress line:
// "12 of 400 files, 1.2 of 24.0 GiB (5%)" and "310.4 MiB/s, 1 min 20 s left". The rate is the
// average since reading began, so it does not jump with each file's size.
#include "platform/core/CString.h"
#include "verify/RunObserver.h"

#include <chrono>

class CRunPace
{
public:
    // Reading begins now (the scan and the measuring before it do not count).
    void Start();
    bool IsStarted() const { return m_bStarted; }
    // Whether `interval` has passed since the last time this said so (or since the start).
    bool Due(std::chrono::milliseconds interval);

    // "12 of 400 files, 1.2 of 24.0 GiB (5%)"; without totals in bytes "12 of 400 files, 1.2 GiB".
    static CString DoneText(const CRunProgress& progress);
    // Its parts: "12 of 400 files, 1.2 of 24.0 GiB", and "5%" (empty without totals in bytes).
    static CString AmountsText(const CRunProgress& progress);
    static CString ShareText(const CRunProgress& progress);
    // "310.4 MiB/s, 1 min 20 s left"; empty while too little was read to tell.
    CString PaceText(const CRunProgress& progress) const;
    // "310.4 MiB/s"; empty while too little was read to tell.
    CString RateText(const CRunProgress& progress) const;
    // The same, `seconds` after reading began.
    static CString PaceText(const CRunProgress& progress, double seconds);
    static CString RateText(const CRunProgress& progress, double seconds);
    // A time to go, to the whole second: "59 s", "1 min 0 s", "1 h 0 min".
    static CString TimeText(double seconds);
    // "12 files" or "1 file".
    static CString FilesText(int nFiles);

private:
    using Clock = std::chrono::steady_clock;
    bool m_bStarted = false;
    Clock::time_point m_start{};
    Clock::time_point m_lastDue{};
};
