#include "verify/records/Compare.h"

#include "platform/core/LineEscape.h"
#include "platform/core/PathCollation.h"
#include "res/resource.h"
#include "verify/ResultLines.h"

#include <algorithm>
#include <vector>

const char* FileErrorReason(int cause)
{
    switch (cause) {
    case CFileException::fileNotFound: return "not found";
    case CFileException::badPath: return "invalid path";
    case CFileException::tooManyOpenFiles: return "too many open files";
    case CFileException::accessDenied: return "access denied";
    case CFileException::invalidFile: return "invalid file";
    case CFileException::badSeek: return "seek failed";
    case CFileException::hardIO: return "hardware I/O error";
    case CFileException::sharingViolation: return "sharing violation";
    case CFileException::lockViolation: return "locking violation";
    case CFileException::diskFull: return "disk full";
    case CFileException::endOfFile: return "read past its end";
    case CFileException::fileChanged: return "changed while it was read";
    case CFileException::isFolder: return "is a directory";
    case CFileException::isFifo: return "is a FIFO";
    case CFileException::isSocket: return "is a socket";
    case CFileException::isDevice: return "is a device";
    default: return "read error";
    }
}

CString CompareDifferenceLine(FileFinding kind, std::string_view relativePath, const char* reason)
{
    std::string line = std::string(FileFindingText(kind)) + ": " + EscapeResultLine(relativePath);
    if (reason)
        line += std::string(" (") + reason + ")";
    return CString(line);
}

CString CompareCountLine(const CompareCounts& counts)
{
    CString line;
    line.Format("%zu %s: %zu changed, %zu missing, %zu new, %zu unreadable", counts.files,
                counts.files == 1 ? "file" : "files", counts.changed, counts.missing, counts.added, counts.unreadable);
    return line;
}

CString CompareVerdictLine(const CompareCounts& counts)
{
    CString line;
    line.LoadString(counts.Differs() ? IDS_TREE_DIFFERS : counts.unreadable > 0 ? IDS_TREE_NOT_WHOLE : IDS_TREE_EQUALS);
    return line;
}

// The record's files that the scan did not find, reported where the run's order puts them (the
// record is in that order): missing, or unreadable when they lie below a folder the scan could
// not list, as nobody can tell whether they are still there.
class CRecordCompare::MissingFiles
{
public:
    MissingFiles(const VerificationRecord& record, const CStringList& files, const std::vector<CString>& unreadableFolders,
                 const std::string& directory, CCompareSink& sink, CompareCounts& counts)
        : m_record(record), m_found(record.GetCount()), m_prefix(directory == "/" ? directory : directory + "/"),
          m_sink(sink), m_counts(counts)
    {
        for (const CString& folder : unreadableFolders)
            m_unlisted.push_back(std::string(folder.View()) + "/");
        // Known before any file is read.
        for (POSITION pos = files.GetHeadPosition(); pos;) {
            const std::size_t index = record.Find(RecordPath(files.GetNext(pos).View(), directory));
            if (index != VerificationRecord::npos)
                m_found[index] = true;
        }
    }

    // Before the file at `index` of the record: the missing ones before it.
    void BeforeRecordedFile(std::size_t index)
    {
        ReportUpTo(index);
        m_next = std::max(m_next, index + 1);
    }

    // Before a new file: the missing ones that come before it, up to the next file still there.
    void BeforeNewFile(std::string_view fullPath)
    {
        for (; m_next < m_found.size() && !m_found[m_next] &&
               quenvik::SortsBefore(m_prefix + std::string(m_record.Path(m_next)), fullPath);
             ++m_next)
            Report(m_next);
    }

    void ReportRest() { ReportUpTo(m_found.size()); }

private:
    void ReportUpTo(std::size_t end)
    {
        for (; m_next < end; ++m_next)
            if (!m_found[m_next])
                Report(m_next);
    }

    void Report(std::size_t index)
    {
        const std::string_view path = m_record.Path(index);
        const std::string fullPath = m_prefix + std::string(path);
        const bool unlisted = std::any_of(m_unlisted.begin(), m_unlisted.end(),
                                          [&](const std::string& folder) { return fullPath.rfind(folder, 0) == 0; });
        if (unlisted) {
            m_sink.Difference(FileFinding::kUnreadable, path, "its folder could not be read");
            ++m_counts.unreadable;
        } else {
            m_sink.Difference(FileFinding::kMissing, path, nullptr);
            ++m_counts.missing;
        }
    }

    const VerificationRecord& m_record;
    std::vector<bool> m_found;
    std::size_t m_next = 0;  // the record's files before it are reported or still there
    std::string m_prefix;
    std::vector<std::string> m_unlisted;  // the folders the scan could not list, each with its "/"
    CCompareSink& m_sink;
    CompareCounts& m_counts;
};

CRecordCompare::CRecordCompare(const VerificationRecord& record, const CString& strDirectory, CCompareSink& sink)
    : m_record(record), m_directory(strDirectory.View()), m_sink(sink)
{
}

CRecordCompare::~CRecordCompare() = default;

void CRecordCompare::OnFilesListed(const CStringList& files, const CTreeScan& scan)
{
    m_missing = std::make_unique<MissingFiles>(m_record, files, scan.unreadableFolders, m_directory, m_sink, m_counts);
}

std::size_t CRecordCompare::Reach(const CString& strPath)
{
    const std::size_t index = m_record.Find(RecordPath(strPath.View(), m_directory));
    if (index != VerificationRecord::npos)
        m_missing->BeforeRecordedFile(index);
    else
        m_missing->BeforeNewFile(strPath.View());
    return index;
}

void CRecordCompare::OnFileDone(const CFileDigest& digest)
{
    const std::size_t index = Reach(digest.strPath);
    const std::string_view path = RecordPath(digest.strPath.View(), m_directory);
    if (index == VerificationRecord::npos) {
        m_sink.Difference(FileFinding::kNew, path, nullptr);
        ++m_counts.added;
    } else if (digest.OwnCrc() != m_record.Crc(index) || (m_record.HashKind() && digest.hash != m_record.Hash(index))) {
        m_sink.Difference(FileFinding::kChanged, path, nullptr);
        ++m_counts.changed;
    }
}

void CRecordCompare::OnFileError(int, const CString& strPath, const CFileException& error)
{
    const std::size_t index = Reach(strPath);
    const std::string_view path = RecordPath(strPath.View(), m_directory);
    // A new file is new, whether or not it could be read.
    if (index == VerificationRecord::npos) {
        m_sink.Difference(FileFinding::kNew, path, nullptr);
        ++m_counts.added;
    } else {
        m_sink.Difference(FileFinding::kUnreadable, path, FileErrorReason(error.m_cause));
        ++m_counts.unreadable;
    }
}

CompareCounts CRecordCompare::Finish(const CRunResult& result)
{
    if (!m_missing)  // the run stopped before its list: nothing was compared
        OnFilesListed(CStringList(), CTreeScan());
    m_missing->ReportRest();
    // Every file the compare speaks of: the record's, and those only the tree has.
    m_counts.files = m_record.GetCount() + m_counts.added;
    m_counts.cumulativeMatches = result.bCumulativeKnown && result.dwCumulative == m_record.Cumulative();

    m_sink.SummaryLine(CompareCountLine(m_counts));
    CString line, format;
    if (result.bCumulativeKnown) {
        format.LoadString(IDS_ACTUAL_CRC);
        line.Format(format, CrcText(result.dwCumulative).GetString());
        m_sink.SummaryLine(line);
    }
    format.LoadString(IDS_EXPECTED_CRC);
    line.Format(format, CrcText(m_record.Cumulative()).GetString());
    m_sink.SummaryLine(line);
    // The same cumulative value over files that differ (moved, swapped, or changed to the same
    // CRC) must not read as a match.
    line.LoadString(!m_counts.cumulativeMatches ? IDS_CRC_FAILS
                    : m_counts.FilesDiffer()    ? IDS_CRC_SAME_FILES_DIFFER
                                                : IDS_CRC_MATCHES);
    m_sink.SummaryLine(line);
    return m_counts;
}
