/*
 * Collects the lines of the output files while the run goes on and writes them afterwards. The
 * constructor fixes the date and directory; KeepSums, when used, must come before the first
 * OnFileDone, or earlier files lack their line. OnFileDone appends to one text for each kind asked
 * for, and the Write methods pass these to WriteOutputFile.
 */
#include "verify/records/RunRecorder.h"

#include "verify/records/OutputFile.h"
#include "verify/records/Record.h"
#include "verify/records/Sfv.h"
#include "verify/records/SumsFile.h"

#include <ctime>

namespace {

std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    const std::tm* utc = std::gmtime(&now);
    char text[32];
    // A clock that cannot be read (or past the year 9999) gives a date every reader takes.
    if (!utc || utc->tm_year + 1900 > 9999 || utc->tm_year + 1900 < 0 ||
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc) == 0)
        return "1970-01-01T00:00:00Z";
    return text;
}

}  // namespace

CRunRecorder::CRunRecorder(const CString& strDirectory, bool bRecord, bool bSfv, std::optional<DigestKind> hash)
    : m_bRecord(bRecord), m_bSfv(bSfv), m_hash(hash), m_date(UtcNow()), m_directory(strDirectory.View())
{
    // The head's longest line is the directory's.
    const std::string head = FormatRecordHead(m_directory, m_date, 0, 0);
    const std::size_t start = head.find("\ndirectory: ") + 1;
    const std::size_t end = head.find('\n', start);
    // The limit counts the whole line without its line feed; the text kept skips the 11 characters
    // of "directory: ".
    if (m_bRecord && end - start > kMaxRecordLineLength)
        m_tooLongForRecord = head.substr(start + 11, end - start - 11);
}

void CRunRecorder::OnFileDone(const CFileDigest& digest)
{
    if (!m_bRecord && !m_bSfv && !m_bSums)
        return;
    const DWORD own = digest.OwnCrc();
    const std::string_view path = RecordPath(digest.strPath.View(), m_directory);
    if (m_bRecord && m_tooLongForRecord.empty()) {
        std::string line = FormatRecordFileLine(own, m_hash ? digest.hash : std::string_view(), path);
        if (line.size() - 1 > kMaxRecordLineLength) {
            // With a hash the search starts behind the CRC and its space, so it meets the space
            // after the hash: for SHA-256 that is 73, and the path starts at 74. Without one the
            // path starts at 9.
            const std::size_t pathAt = line.find(' ', m_hash ? 9 : 0) + 1;
            m_tooLongForRecord = line.substr(pathAt, line.size() - 1 - pathAt);
        }
        else
            m_recordLines += line;
    }
    if (m_bSfv && !AppendSfvLine(m_sfvLines, path, own))
        m_leftOutOfSfv.emplace_back(path);
    if (m_bSums && !AppendSumsLine(m_sumsLines, *m_hash, m_bSumsTagged, path, digest.hash))
        m_leftOutOfSums.emplace_back(path);
}

void CRunRecorder::KeepSums(bool bTagged)
{
    // Without a hash no sums are kept, so OnFileDone dereferences m_hash for them only when it is
    // set.
    m_bSums = m_hash.has_value();
    m_bSumsTagged = bTagged;
}

void CRunRecorder::WriteSums(LPCTSTR fileName) const
{
    WriteOutputFile(fileName, {m_sumsLines});
}

void CRunRecorder::WriteRecord(LPCTSTR fileName, const CRunResult& result) const
{
    // The head is made last because the count and cumulative value come from the result. The count
    // must equal the lines kept, or Read refuses the record.
    WriteOutputFile(fileName, {FormatRecordHead(m_directory, m_date, static_cast<std::size_t>(result.nFilesRead),
                                                result.dwCumulative, m_hash),
                               m_recordLines});
}

void CRunRecorder::WriteSfv(LPCTSTR fileName) const
{
    WriteOutputFile(fileName, {FormatSfvHead(m_date), m_sfvLines});
}
