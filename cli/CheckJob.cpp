#include "cli/ExitStatus.h"
#include "cli/Jobs.h"
#include "cli/TerminalOutput.h"
#include "platform/core/CUserException.h"
#include "platform/core/LineEscape.h"
#include "platform/posix/StopSignals.h"
#include "verify/records/ChecksumCheck.h"

#include <cstring>

namespace {

// The check's lines as they are found: each name escaped as result lines are.
class CTerminalChecksumSink : public CChecksumSink
{
public:
    CTerminalChecksumSink(CTerminalOutput& out, bool bVerbose) : m_out(out), m_bVerbose(bVerbose) {}

    void Checked(const char* kind, std::string_view name, const char* reason) override
    {
        ++m_nChecked;
        if (!m_bVerbose && std::strcmp(kind, "OK") == 0)
            return;
        m_out.RawLine(std::string(kind) + ": " + EscapeResultLine(name) +
                      (reason ? std::string(" (") + reason + ")" : std::string()));
    }

    std::size_t Count() const { return m_nChecked; }

private:
    CTerminalOutput& m_out;
    bool m_bVerbose;
    std::size_t m_nChecked = 0;
};

const char* CheckVerdictLine(const ChecksumCounts& counts)
{
    if (counts.Differs())
        return "The files differ from the checksum file.";
    if (counts.unreadable > 0)
        return "The files could not be checked whole: some could not be read.";
    return "The files match the checksum file.";
}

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
        out.RawLine("The check was stopped after " + std::to_string(sink.Count()) + " of " +
                    std::to_string(checksums.Entries().size()) + " files.");
        out.Message(std::string("stopped by ") + AfxStopSignalName(AfxStopSignal()));
        return StoppedStatus(AfxStopSignal());
    }
    out.RawLine(std::to_string(counts.files) + " files (" + ChecksumAlgorithmTitle(checksums.Kind().algorithm) +
                "): " + std::to_string(counts.changed) + " changed, " + std::to_string(counts.missing) + " missing, " +
                std::to_string(counts.unreadable) + " unreadable");
    out.RawLine(CheckVerdictLine(counts));
    return counts.Differs() ? kMismatch : counts.unreadable > 0 ? kReadError : kVerified;
}
