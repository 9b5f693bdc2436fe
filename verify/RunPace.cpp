/*
 * Turns a snapshot of a run's counters into short status texts. DoneText joins the amounts and the
 * percentage, and PaceText extends the rate with the time left. The members that read the clock
 * need Start first and give an empty text until then; they pass the elapsed seconds to static
 * overloads that do the arithmetic.
 */
#include "verify/RunPace.h"
#include "platform/core/MessageCatalogue.h"

#include <algorithm>
#include <iterator>

namespace {

struct Unit
{
    double size;
    const char* name;
};

// The unit of a quantity of bytes: bytes below 1024, else the largest binary unit that leaves
// at least 1 and that does not round up to 1024.0 of itself (1,048,575 bytes is 1.0 MiB, not
// 1024.0 KiB).
Unit UnitFor(ULONGLONG bytes)
{
    static const Unit kUnits[] = {{1024.0, "KiB"}, {1024.0 * 1024, "MiB"}, {1024.0 * 1024 * 1024, "GiB"},
                                  {1024.0 * 1024 * 1024 * 1024, "TiB"}};
    if (bytes < 1024)
        return {1.0, AfxTranslate("bytes")};
    const Unit* unit = kUnits;
    // 1023.95 is where "%.1f" would begin to show 1024.0. The loop ends at TiB, so larger amounts
    // simply get a larger number there.
    while (unit + 1 != std::end(kUnits) && static_cast<double>(bytes) / unit->size >= 1023.95)
        ++unit;
    return *unit;
}

// The caller passes the unit so that two amounts can share one. A size of 1.0 marks plain bytes,
// which are shown without a decimal.
CString Amount(ULONGLONG bytes, const Unit& unit)
{
    CString text;
    if (unit.size == 1.0)
        text.Format("%llu", static_cast<unsigned long long>(bytes));
    else
        text.Format("%.1f", static_cast<double>(bytes) / unit.size);
    return text;
}

}  // namespace

CString CRunPace::TimeText(double seconds)
{
    // Rounded before it is split, so 59.6 seconds becomes "1 min 0 s" and not "60 s". From an hour
    // on, the leftover seconds are dropped: 3719 gives "1 h 1 min".
    const long long s = static_cast<long long>(seconds + 0.5);
    CString text;
    if (s < 60)
        text.Format("%lld s", s);
    else if (s < 3600)
        text.Format("%lld min %lld s", s / 60, s % 60);
    else
        text.Format("%lld h %lld min", s / 3600, (s % 3600) / 60);
    return text;
}

void CRunPace::Start()
{
    m_bStarted = true;
    // Setting both makes the first Due wait a full interval too.
    m_start = m_lastDue = Clock::now();
}

bool CRunPace::Due(std::chrono::milliseconds interval)
{
    const Clock::time_point now = Clock::now();
    if (now - m_lastDue < interval)
        return false;
    // Counted from now, not from when it fell due, so a late call is not followed by a burst of
    // catching up.
    m_lastDue = now;
    return true;
}

CString CRunPace::FilesText(int nFiles)
{
    CString text;
    text.Format(nFiles == 1 ? AfxTranslate("%d file") : AfxTranslate("%d files"), nFiles);
    return text;
}

CString CRunPace::DoneText(const CRunProgress& progress)
{
    const CString share = ShareText(progress);
    return share.IsEmpty() ? AmountsText(progress) : AmountsText(progress) + " (" + share + ")";
}

CString CRunPace::AmountsText(const CRunProgress& progress)
{
    CString text;
    text.Format(AfxTranslate("%d of %s"), progress.nFilesDone, FilesText(progress.nFiles).GetString());
    if (!progress.bBytesKnown) {
        const Unit unit = UnitFor(progress.nBytesRead);
        text += ", " + Amount(progress.nBytesRead, unit) + " " + unit.name;
        return text;
    }
    // One unit serves both amounts, taken from the larger since files may have grown past the
    // measured total. Early on, 10 MiB of 24 GiB therefore reads "0.0 of 24.0 GiB".
    const Unit unit = UnitFor(std::max(progress.nBytes, progress.nBytesRead));
    CString amounts;
    amounts.Format(AfxTranslate("%s of %s"), Amount(progress.nBytesRead, unit).GetString(), Amount(progress.nBytes, unit).GetString());
    text += ", " + amounts + " " + unit.name;
    return text;
}

CString CRunPace::ShareText(const CRunProgress& progress)
{
    if (!progress.bBytesKnown)
        return CString();
    // Files may have grown since they were measured: the share never passes the whole.
    double share = progress.nBytes > 0 ? static_cast<double>(progress.nBytesRead) / static_cast<double>(progress.nBytes)
                   : progress.nFiles > 0 ? static_cast<double>(progress.nFilesDone) / progress.nFiles
                                         : 1.0;
    share = std::min(share, 1.0);
    CString text;
    // The cast cuts off the fraction, so 99.9% shows as 99%.
    text.Format("%d%%", static_cast<int>(share * 100.0));
    return text;
}

CString CRunPace::PaceText(const CRunProgress& progress) const
{
    if (!m_bStarted)
        return CString();
    return PaceText(progress, std::chrono::duration<double>(Clock::now() - m_start).count());
}

CString CRunPace::RateText(const CRunProgress& progress) const
{
    if (!m_bStarted)
        return CString();
    return RateText(progress, std::chrono::duration<double>(Clock::now() - m_start).count());
}

CString CRunPace::RateText(const CRunProgress& progress, double seconds)
{
    // The first half second gives no rate; this also keeps a zero out of the divisions here and in
    // PaceText.
    if (seconds < 0.5 || progress.nBytesRead == 0)
        return CString();
    const double rate = static_cast<double>(progress.nBytesRead) / seconds;
    const Unit unit = UnitFor(static_cast<ULONGLONG>(rate));
    CString text;
    if (unit.size == 1.0)
        text.Format("%.0f %s/s", rate, unit.name);
    else
        text.Format("%.1f %s/s", rate / unit.size, unit.name);
    return text;
}

CString CRunPace::PaceText(const CRunProgress& progress, double seconds)
{
    CString text = RateText(progress, seconds);
    // Past this check the rate is above zero and the unsigned subtraction below cannot wrap. With
    // 100 of 700 MiB read in 10 seconds, the remaining 600 MiB at 10 MiB/s give "10.0 MiB/s, 1 min
    // 0 s left".
    if (text.IsEmpty() || !progress.bBytesKnown || progress.nBytes <= progress.nBytesRead)
        return text;  // files that grew since they were measured have no time left to tell
    const double rate = static_cast<double>(progress.nBytesRead) / seconds;
    CString left;
    left.Format(AfxTranslate("%s left"), TimeText(static_cast<double>(progress.nBytes - progress.nBytesRead) / rate).GetString());
    return text + ", " + left;
}
