#include "verify/records/ChecksumCheck.h"

#include "crc/Crc32.h"
#include "platform/core/LineEscape.h"
#include "platform/core/LongWork.h"
#include "verify/ReadPipeline.h"
#include "verify/records/Compare.h"

#include "platform/posix/OpenBeneath.h"

#include <cerrno>
#include <new>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The standard CRC-32 of Quenvik's register, most significant byte first, as SFV files hold it.
std::string StandardCrcBytes(DWORD quenvikCrc)
{
    const DWORD standard = ~quenvikCrc & 0xFFFFFFFFul;
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((standard >> shift) & 0xFF);
    return bytes;
}

class CChecker
{
public:
    CChecker(const ChecksumFile& file, const std::string& directory, CChecksumSink& sink, bool bIgnoreMissing)
        : m_file(file), m_sink(sink), m_directory(directory.c_str()), m_directoryName(directory), m_bIgnoreMissing(bIgnoreMissing)
    {
        if (file.Kind().algorithm != ChecksumAlgorithm::kCrc32)
            m_digestKind = DigestOf(file.Kind().algorithm);
    }

    ChecksumCounts Run()
    {
        m_counts.files = m_file.Entries().size();
        std::vector<std::string> names;
        names.reserve(m_file.Entries().size());
        for (const ChecksumEntry& entry : m_file.Entries())
            names.push_back(entry.name);
        // Each name opened below the directory in one step (nothing can be swapped in between a
        // look at it and its open), each file read once however often it is named.
        CReadPipeline pipeline(SizeReadPipeline(0, m_directoryName.c_str()), m_digestKind);
        pipeline.FollowBeneath(m_directory, m_directoryName, names, true);
        NoProgress progress;
        for (const ChecksumEntry& entry : m_file.Entries()) {
            AfxLongWorkStep();
            Check(entry, pipeline.Take(progress));
        }
        return m_counts;
    }

private:
    // What reading one file gave: its value, or why it could not be read.
    struct Outcome
    {
        std::string value;
        const char* reason = nullptr;  // unreadable, and why
        bool bVanished = false;        // gone between the open and the read
    };

    struct NoProgress : CReadProgress
    {
        void OnBytes(ULONGLONG) override {}
    };

    using Identity = std::pair<unsigned long long, unsigned long long>;  // device, inode
    struct IdentityHash
    {
        std::size_t operator()(const Identity& id) const
        {
            return std::hash<unsigned long long>()(id.second ^ id.first * 0x9E3779B97F4A7C15ull);
        }
    };

    void Report(FileFinding kind, const ChecksumEntry& entry, const char* reason = nullptr)
    {
        m_sink.Checked(kind, entry.name, reason);
    }

    void Unreadable(const ChecksumEntry& entry, const std::string& reason)
    {
        ++m_counts.unreadable;
        Report(FileFinding::kUnreadable, entry, reason.c_str());
    }

    void Missing(const ChecksumEntry& entry)
    {
        if (m_bIgnoreMissing) {
            ++m_counts.ignoredMissing;
            return;
        }
        ++m_counts.missing;
        Report(FileFinding::kMissing, entry);
    }

    // Why a name could not be opened below the directory, by its errno value. Out of descriptors
    // or memory, the check cannot go on: an error of the check, never a finding about the file.
    void NotOpened(const ChecksumEntry& entry, int error)
    {
        switch (error) {
        case EMFILE:
        case ENFILE:
            throw CFileException(CFileException::tooManyOpenFiles, error, (m_directoryName + "/" + entry.name).c_str());
        case ENOMEM:
            throw std::bad_alloc();
        case ENOENT:
        case ENOTDIR:  // a name below a file rather than a folder, or a link that leads nowhere
            return Missing(entry);
        case EXDEV:
            return Unreadable(entry, "a link leads outside the directory");
        case EACCES:
        case EPERM:
            return Unreadable(entry, "access denied");
        case ELOOP:
            return Unreadable(entry, "too many links");
        default:
            return Unreadable(entry, std::generic_category().message(error));
        }
    }

    void Check(const ChecksumEntry& entry, const CFileRead& read)
    {
        if (read.bNotOpened)
            return NotOpened(entry, static_cast<int>(read.error->m_lOsError));
        if (entry.bEndsInSlash) {
            // "NAME/": a folder's name, whatever is there. A file there was read all the same (the
            // pipeline reads the names in turn): kept for a later line that names it plainly.
            if (read.bOpened && !read.bSameAsEarlier)
                m_outcomes.try_emplace(Identity(read.identity.dev, read.identity.ino), OutcomeOf(read));
            return Unreadable(entry, "the name ends in '/': it names no regular file");
        }
        if (read.error && read.error->m_cause == CFileException::tooManyOpenFiles)
            throw *read.error;
        if (read.error && !read.bOpened)
            return Unreadable(entry, FileErrorReason(read.error->m_cause));  // refused by the open's checks
        // A file named again (the same name, another spelling of it, a link to it) is read once.
        const auto [known, bFirst] = m_outcomes.try_emplace(Identity(read.identity.dev, read.identity.ino));
        if (!bFirst || read.bSameAsEarlier)
            ++m_counts.namedAgain;
        if (bFirst)
            known->second = OutcomeOf(read);
        const Outcome& outcome = known->second;
        if (outcome.bVanished)
            return Missing(entry);
        if (outcome.reason)
            return Unreadable(entry, outcome.reason);
        if (outcome.value == entry.expected) {
            Report(FileFinding::kOk, entry);
        } else {
            ++m_counts.changed;
            Report(FileFinding::kChanged, entry);
        }
    }

    Outcome OutcomeOf(const CFileRead& read) const
    {
        Outcome outcome;
        if (read.error) {
            outcome.bVanished = read.error->m_cause == CFileException::fileNotFound;
            outcome.reason = FileErrorReason(read.error->m_cause);
        } else {
            outcome.value = m_digestKind ? read.hash : StandardCrcBytes(read.dwOwnCrc);
        }
        return outcome;
    }

    const ChecksumFile& m_file;
    CChecksumSink& m_sink;
    CDirectoryBeneath m_directory;
    std::string m_directoryName;
    bool m_bIgnoreMissing;
    std::optional<DigestKind> m_digestKind;
    std::unordered_map<Identity, Outcome, IdentityHash> m_outcomes;
    ChecksumCounts m_counts;
};

}  // namespace

ChecksumCounts CheckChecksumFile(const ChecksumFile& file, const std::string& directory, CChecksumSink& sink,
                                 bool bIgnoreMissing)
{
    return CChecker(file, directory, sink, bIgnoreMissing).Run();
}

CString ChecksumFindingLine(FileFinding kind, std::string_view name, const char* reason)
{
    return CString(std::string(FileFindingText(kind)) + ": " + EscapeResultLine(name) +
                   (reason ? std::string(" (") + reason + ")" : std::string()));
}

CString ChecksumCountLine(const ChecksumCounts& counts, ChecksumAlgorithm algorithm)
{
    std::string line = std::to_string(counts.files) + (counts.files == 1 ? " file (" : " files (") +
                       ChecksumAlgorithmTitle(algorithm) + "): " +
                       std::to_string(counts.changed) + " changed, " + std::to_string(counts.missing) + " missing, " +
                       std::to_string(counts.unreadable) + " unreadable";
    if (counts.namedAgain > 0)
        line += "; " + std::to_string(counts.namedAgain) + " named a file named before, read once";
    if (counts.ignoredMissing > 0)
        line += "; " + std::to_string(counts.ignoredMissing) + " missing left out";
    if (counts.misformatted > 0)
        line += "; " + std::to_string(counts.misformatted) +
                (counts.misformatted == 1 ? " improperly formatted line left out" : " improperly formatted lines left out");
    return CString(line);
}

CString ChecksumVerdictLine(const ChecksumCounts& counts)
{
    if (counts.Differs())
        return "The files differ from the checksum file.";
    if (counts.unreadable > 0)
        return "The files could not be checked whole: some could not be read.";
    return "The files match the checksum file.";
}

CString ChecksumStoppedLine(std::size_t checked, std::size_t total)
{
    return CString("The check was stopped after " + std::to_string(checked) + " of " + std::to_string(total) + " files.");
}
