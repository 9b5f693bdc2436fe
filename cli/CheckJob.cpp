#include "cli/ExitStatus.h"
#include "cli/Jobs.h"
#include "cli/TerminalOutput.h"
#include "platform/core/CUserException.h"
#include "platform/posix/StopSignals.h"
#include "verify/records/ChecksumCheck.h"


namespace {

// The check's lines as they are found: each name escaped as result lines are.
class CTerminalChecksumSink : public CChecksumSink
{
public:
    CTerminalChecksumSink(CTerminalOutput& out, bool bVerbose) : m_out(out), m_bVerbose(bVerbose) {}

    void Checked(FileFinding kind, std::string_view name, const char* reason) override
    {
        ++m_nChecked;
        if (!m_bVerbose && kind == FileFinding::kOk)
            return;
        m_out.RawLine(ChecksumFindingLine(kind, name, reason).View());
    }

    std::size_t Count() const { return m_nChecked; }

private:
    CTerminalOutput& m_out;
    bool m_bVerbose;
    std::size_t m_nChecked = 0;
};

}  // namespace

int RunCheckJob(const CToolOptions& o, const ChecksumFile& checksums, CTerminalOutput& out)
{
    CTerminalChecksumSink sink(out, o.bVerbose);
    ChecksumCounts counts;
    bool bStopped = false;
    const bool bFinished = RunGuarded(
        [&] {
            try {
                counts = CheckChecksumFile(checksums, *o.directory, sink);
            } catch (const CUserException&) {
                bStopped = true;
            }
        },
        out, CString());
    if (!bFinished)
        return kReadError;
    if (bStopped) {
        out.RawLine(ChecksumStoppedLine(sink.Count(), checksums.Entries().size()).View());
        out.NoteStop();
        return StoppedStatus(AfxStopSignal());
    }
    out.RawLine(ChecksumCountLine(counts, checksums.Kind().algorithm).View());
    out.RawLine(ChecksumVerdictLine(counts).View());
    return counts.Differs() ? kMismatch : counts.unreadable > 0 ? kReadError : kVerified;
}
