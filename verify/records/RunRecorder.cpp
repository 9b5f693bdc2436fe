#include "verify/records/RunRecorder.h"

#include "verify/records/OutputFile.h"
#include "verify/records/Record.h"
#include "verify/records/Sfv.h"

#include <ctime>

namespace {

std::string UtcNow()
{
    const std::time_t now = std::time(nullptr);
    const std::tm* utc = std::gmtime(&now);
    char text[32];
    if (!utc || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc) == 0)
        return "unknown";
    return text;
}

}  // namespace

CRunRecorder::CRunRecorder(const CString& strDirectory, bool bRecord, bool bSfv)
    : m_bRecord(bRecord), m_bSfv(bSfv), m_strDate(UtcNow()), m_strDirectory(strDirectory.View())
{
}

void CRunRecorder::OnFileDone(const CFileDigest& digest)
{
    if (!m_bRecord && !m_bSfv)
        return;
    const DWORD own = digest.OwnCrc();
    const std::string_view path = RecordPath(digest.strPath.View(), m_strDirectory);
    if (m_bRecord)
        m_recordLines += FormatRecordFileLine(own, path);
    if (m_bSfv && !AppendSfvLine(m_sfvLines, path, own))
        m_leftOutOfSfv.emplace_back(path);
}

void CRunRecorder::WriteRecord(LPCTSTR fileName, const CRunResult& result) const
{
    WriteOutputFile(fileName, {FormatRecordHead(m_strDirectory, m_strDate, static_cast<std::size_t>(result.nFilesRead),
                                                result.dwCumulative),
                               m_recordLines});
}

void CRunRecorder::WriteSfv(LPCTSTR fileName) const
{
    WriteOutputFile(fileName, {FormatSfvHead(m_strDate), m_sfvLines});
}
