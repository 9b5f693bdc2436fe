#include "cli/Compare.h"

#include "cli/LineEscape.h"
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

}  // namespace

CompareCounts CompareWithRecord(CVerifyDlg& dialog, const VerificationRecord& record, std::FILE* out)
{
    CompareCounts counts;
    ComparePrinter print(out);
    dialog.BuildFileList();  // an empty tree: every file of the record is missing
    const std::string directory = dialog.m_strDirectory.GetString();
    counts.files = static_cast<std::size_t>(dialog.m_FileList.GetCount());

    // What the record holds that the tree no longer does is known before any file is read.
    std::vector<bool> found(record.GetCount());
    for (POSITION pos = dialog.m_FileList.GetHeadPosition(); pos;) {
        const std::size_t index = record.Find(RecordPath(dialog.m_FileList.GetNext(pos).View(), directory));
        if (index != VerificationRecord::npos)
            found[index] = true;
    }
    // Missing files are reported where the run's order puts them; the record is in that order.
    std::size_t nextMissing = 0;  // record entries before it are reported or found
    const auto reportMissing = [&](std::string_view path) {
        print.Line("missing", path);
        ++counts.missing;
    };
    const auto reportMissingUpTo = [&](std::size_t end) {
        for (; nextMissing < end; ++nextMissing)
            if (!found[nextMissing])
                reportMissing(record.Path(nextMissing));
    };
    // Before a new file: the missing ones that come before it, up to the next file still there.
    const std::string prefix = directory == "/" ? directory : directory + "/";
    const auto reportMissingBefore = [&](std::string_view fullPath) {
        for (; nextMissing < record.GetCount() && !found[nextMissing] &&
               quenvik::SortsBefore(prefix + std::string(record.Path(nextMissing)), fullPath);
             ++nextMissing)
            reportMissing(record.Path(nextMissing));
    };

    CCrc32 file;
    DWORD cumulative = file.Reset();
    bool cumulativeKnown = true;
    for (POSITION pos = dialog.m_FileList.GetHeadPosition(); pos;) {
        const CString& fullPath = dialog.m_FileList.GetNext(pos);
        const std::string_view path = RecordPath(fullPath.View(), directory);
        const std::size_t index = record.Find(path);
        if (index != VerificationRecord::npos) {
            reportMissingUpTo(index);
            nextMissing = std::max(nextMissing, index + 1);
        } else {
            reportMissingBefore(fullPath.View());
        }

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
    reportMissingUpTo(record.GetCount());

    CString line;
    line.Format("%zu files: %zu changed, %zu missing, %zu new, %zu unreadable", counts.files, counts.changed,
                counts.missing, counts.added, counts.unreadable);
    print.Text(line);
    CString format;
    if (cumulativeKnown) {
        format.LoadString(IDS_ACTUAL_CRC);
        line.Format(format, CrcText(cumulative).c_str());
        print.Text(line);
    }
    format.LoadString(IDS_EXPECTED_CRC);
    line.Format(format, CrcText(record.Cumulative()).c_str());
    print.Text(line);
    counts.cumulativeMatches = cumulativeKnown && cumulative == record.Cumulative();
    line.LoadString(counts.cumulativeMatches ? IDS_CRC_MATCHES : IDS_CRC_FAILS);
    print.Text(line);
    return counts;
}
