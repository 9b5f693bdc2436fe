/*
 * Gathers each file's own CRC and the cumulative one while a run adds its result lines, formatting
 * the record and SFV lines as it goes. LineAdded has to run right after each file is read, since
 * it takes the length from the growth of CFile's byte total. The two write methods then only put a
 * head before the gathered lines.
 */
#include "cli/RunRecorder.h"

#include "cli/OutputFile.h"
#include "cli/Record.h"
#include "cli/Sfv.h"
#include "crc/Crc32Combine.h"

#include <cstdlib>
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

RunRecorder::RunRecorder(CVerifyDlg& dialog, bool record, bool sfv)
    : m_dialog(dialog), m_bRecord(record), m_bSfv(sfv), m_strDate(UtcNow()),
      m_strDirectory(dialog.m_strDirectory.GetString()), m_nBytesBefore(CFile::GetTotalBytesRead())
{
}

void RunRecorder::LineAdded(int index, const CString& line)
{
    // The run adds its file lines first, one per entry of the file list, each right after
    // the file was read; the summary follows.
    if (index != m_nFiles || index >= m_dialog.m_FileList.GetCount())
        return;
    // With a total of 1000 before the file and 1500 now, the file's length is 500.
    const ULONGLONG length = CFile::GetTotalBytesRead() - m_nBytesBefore;
    m_nBytesBefore += length;
    DWORD own;
    if (m_dialog.IsDlgButtonChecked(IDC_FILE_BY_FILE)) {
        // The register was reset after the file; its value ends the line.
        own = std::strtoul(line.Mid(line.GetLength() - 8).GetString(), nullptr, 16);
        m_dwCumulative = Crc32Continue(m_dwCumulative, own, length);
    } else {
        // Here the register runs on across files, so the file's own value is derived from the
        // register before and after it. The old cumulative value must be used before the next line
        // replaces it.
        own = Crc32OwnValue(m_dwCumulative, m_dialog.m_Crc.m_dwCrc, length);
        m_dwCumulative = m_dialog.m_Crc.m_dwCrc;
    }
    ++m_nFiles;

    const std::string_view path = RecordPath(m_dialog.m_strCurrentFile.View(), m_strDirectory);
    if (m_bRecord)
        m_recordLines += FormatRecordFileLine(own, path);
    if (m_bSfv && !AppendSfvLine(m_sfvLines, path, own))
        m_leftOutOfSfv.emplace_back(path);
}

bool RunRecorder::IsComplete() const
{
    // A run without files does not count as complete.
    return m_nFiles > 0 && m_nFiles == m_dialog.m_FileList.GetCount();
}

void RunRecorder::WriteRecord(LPCTSTR fileName) const
{
    WriteOutputFile(fileName, {FormatRecordHead(m_strDirectory, m_strDate, static_cast<std::size_t>(m_nFiles), m_dwCumulative),
                               m_recordLines});
}

void RunRecorder::WriteSfv(LPCTSTR fileName) const
{
    WriteOutputFile(fileName, {FormatSfvHead(m_strDate), m_sfvLines});
}
