#include "cli/ExitStatus.h"
#include "cli/Jobs.h"
#include "cli/TerminalOutput.h"
#include "platform/core/CUserException.h"
#include "platform/core/LineEscape.h"
#include "platform/posix/StopSignals.h"
#include "verify/records/ChecksumCheck.h"


namespace {

// The check's lines as they are found: each name escaped as result lines are. --verbose lists
// the files that match too, --status nothing.
class CTerminalChecksumSink : public CChecksumSink
{
public:
    CTerminalChecksumSink(CTerminalOutput& out, const CToolOptions& o) : m_out(out), m_o(o) {}

    void Checked(FileFinding kind, std::string_view name, const char* reason) override
    {
        ++m_nChecked;
        if (m_o.bStatus || (!m_o.bVerbose && kind == FileFinding::kOk))
            return;
        m_out.RawLine(ChecksumFindingLine(kind, name, reason).View());
    }

    std::size_t Count() const { return m_nChecked; }

private:
    CTerminalOutput& m_out;
    const CToolOptions& m_o;
    std::size_t m_nChecked = 0;
};

// The checksum file as messages name it.
std::string ChecksumFileName(const CToolOptions& o)
{
    return o.checkPath == "-" ? std::string(AfxTranslate("standard input")) : EscapeResultLine(o.checkPath);
}

// The improperly formatted lines, left out while the rest is checked: one message each with
// --warn, else one that names them (the first few); none with --status.
void WarnOfMisformattedLines(const CToolOptions& o, const ChecksumFile& checksums)
{
    const std::vector<MisformattedLine>& lines = checksums.Misformatted();
    if (lines.empty() || o.bStatus)
        return;
    if (o.bWarn) {
        for (const MisformattedLine& line : lines)
            PrintMessage(Translated("%s: line %s is improperly formatted: %s", ChecksumFileName(o), std::to_string(line.line),
                                    line.reason));
        return;
    }
    constexpr std::size_t kNamed = 10;
    std::string numbers;
    for (std::size_t i = 0; i < lines.size() && i < kNamed; ++i)
        (numbers += numbers.empty() ? "" : ", ") += std::to_string(lines[i].line);
    if (lines.size() > kNamed)
        numbers += ", ...";
    PrintMessage(TranslatedPlural("%s: WARNING: %s line is improperly formatted and left out (line %s)",
                                  "%s: WARNING: %s lines are improperly formatted and left out (lines %s)", lines.size(),
                                  ChecksumFileName(o), std::to_string(lines.size()), numbers));
}

}  // namespace

int RunCheckJob(const CToolOptions& o, const ChecksumFile& checksums, CTerminalOutput& out)
{
    WarnOfMisformattedLines(o, checksums);
    CTerminalChecksumSink sink(out, o);
    ChecksumCounts counts;
    bool bStopped = false;
    const bool bFinished = RunGuarded(
        [&] {
            try {
                counts = CheckChecksumFile(checksums, *o.directory, sink, o.bIgnoreMissing);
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
    counts.misformatted = checksums.Misformatted().size();
    if (!o.bQuiet && !o.bStatus) {
        out.RawLine(ChecksumCountLine(counts, checksums.Kind().algorithm).View());
        out.RawLine(ChecksumVerdictLine(counts).View());
    }
    if (o.bStrict && counts.misformatted > 0)
        return kUsage;
    // As sha256sum --ignore-missing: a list none of whose files is there verifies nothing.
    if (counts.ignoredMissing == counts.files) {
        if (!o.bStatus)
            PrintMessage(Translated("%s: no file was verified", ChecksumFileName(o)));
        return kMismatch;
    }
    return counts.Differs() ? kMismatch : counts.unreadable > 0 ? kReadError : kVerified;
}
