#include "cli/Compare.h"

#include "platform/core/LineEscape.h"
#include "crc/Crc32Combine.h"
#include "platform/core/PathCollation.h"

#include <algorithm>
#include <vector>

namespace {

const char* Reason(int cause)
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
    default: return "read error";
    }
}

class ComparePrinter
{
public:
    explicit ComparePrinter(std::FILE* out) : m_out(out) {}

    void Line(const char* kind, std::string_view path, const char* reason = nullptr)
    {
        const std::string text = std::string(kind) + ": " + EscapeResultLine(path) +
                                 (reason ? std::string(" (") + reason + ")" : std::string()) + "\n";
        std::fwrite(text.data(), 1, text.size(), m_out);
    }

    void Text(const CString& text)
    {
        std::fwrite(text.GetString(), 1, static_cast<std::size_t>(text.GetLength()), m_out);
        std::fputc('\n', m_out);
    }

private:
    std::FILE* m_out;
};

// The record's files that the scan did not find, reported where the run's order puts them (the
// record is in that order): missing, or unreadable when they lie below a folder the scan could
// not list, as nobody can tell whether they are still there.
class MissingFiles
{
public:
    MissingFiles(const VerificationRecord& record, const CVerifyDlg& scanned, const std::string& directory,
                 ComparePrinter& print, CompareCounts& counts)
        : m_record(record), m_found(record.GetCount()), m_prefix(directory == "/" ? directory : directory + "/"),
          m_print(print), m_counts(counts)
    {
        for (POSITION pos = scanned.m_UnreadableFolders.GetHeadPosition(); pos;)
            m_unlisted.push_back(std::string(scanned.m_UnreadableFolders.GetNext(pos).View()) + "/");
        // Known before any file is read.
        const CStringList& files = scanned.m_FileList;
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
            m_print.Line("unreadable", path, "its folder could not be read");
            ++m_counts.unreadable;
        } else {
            m_print.Line("missing", path);
            ++m_counts.missing;
        }
    }

    const VerificationRecord& m_record;
    std::vector<bool> m_found;
    std::size_t m_next = 0;  // the record's files before it are reported or still there
    std::string m_prefix;
    std::vector<std::string> m_unlisted;  // the folders the scan could not list, each with its "/"
    ComparePrinter& m_print;
    CompareCounts& m_counts;
};

// The count line, then the cumulative lines as the window words them.
void PrintSummary(ComparePrinter& print, const CompareCounts& counts, const DWORD* actual, DWORD expected)
{
    CString line, format;
    line.Format("%zu files: %zu changed, %zu missing, %zu new, %zu unreadable", counts.files, counts.changed,
                counts.missing, counts.added, counts.unreadable);
    print.Text(line);
    if (actual) {
        format.LoadString(IDS_ACTUAL_CRC);
        line.Format(format, CrcText(*actual).c_str());
        print.Text(line);
    }
    format.LoadString(IDS_EXPECTED_CRC);
    line.Format(format, CrcText(expected).c_str());
    print.Text(line);
    line.LoadString(counts.cumulativeMatches ? IDS_CRC_MATCHES : IDS_CRC_FAILS);
    print.Text(line);
}

}  // namespace

CompareCounts CompareWithRecord(CVerifyDlg& dialog, const VerificationRecord& record, std::FILE* out)
{
    CompareCounts counts;
    ComparePrinter print(out);
    dialog.BuildFileList();  // an empty tree: every file of the record is missing
    dialog.ReportUnreadableFolders();
    const std::string directory = dialog.m_strDirectory.GetString();
    counts.files = static_cast<std::size_t>(dialog.m_FileList.GetCount());
    MissingFiles missing(record, dialog, directory, print, counts);

    // Progress goes to whoever watches the run's progress, counted in files compared.
    IHeadlessWatcher* const watcher = AfxGetHeadlessBackend().watcher;
    int compared = 0;

    CCrc32 file;
    DWORD cumulative = file.Reset();
    bool cumulativeKnown = true;
    for (POSITION pos = dialog.m_FileList.GetHeadPosition(); pos;) {
        if (watcher)
            watcher->ProgressChanged(RunProgress{static_cast<int>(counts.files), compared++, CFile::GetTotalBytesRead()});
        const CString& fullPath = dialog.m_FileList.GetNext(pos);
        const std::string_view path = RecordPath(fullPath.View(), directory);
        const std::size_t index = record.Find(path);
        if (index != VerificationRecord::npos)
            missing.BeforeRecordedFile(index);
        else
            missing.BeforeNewFile(fullPath.View());

        const ULONGLONG before = CFile::GetTotalBytesRead();
        file.Reset();
        try {
            file.UpdateFile(fullPath);
            cumulative = Crc32Continue(cumulative, file.m_dwCrc, CFile::GetTotalBytesRead() - before);
        } catch (const CFileException& error) {
            cumulativeKnown = false;
            if (index != VerificationRecord::npos) {
                print.Line("unreadable", path, Reason(error.m_cause));
                ++counts.unreadable;
                continue;
            }
        }
        if (index == VerificationRecord::npos) {
            print.Line("new", path);
            ++counts.added;
        } else if (file.m_dwCrc != record.Crc(index)) {
            print.Line("changed", path);
            ++counts.changed;
        }
    }
    missing.ReportRest();

    counts.cumulativeMatches = cumulativeKnown && cumulative == record.Cumulative();
    PrintSummary(print, counts, cumulativeKnown ? &cumulative : nullptr, record.Cumulative());
    return counts;
}
