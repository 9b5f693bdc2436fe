#pragma once
// Keeps each file's own CRC while the window's Compute run reads the tree, so that the
// verification record and the SFV file are written afterwards without reading a file twice.
// The run's register holds the cumulative value (Whole Disk) or each file's own (File by File);
// the other follows from it and the file's length by joining CRC values.
#include "ui/VerifyDlg.h"

#include <string>
#include <vector>

class RunRecorder
{
public:
    RunRecorder(CVerifyDlg& dialog, bool record, bool sfv);

    // Every line the result list receives, as it is added.
    void LineAdded(int index, const CString& line);
    // TRUE when the run read every file of its list.
    bool IsComplete() const;
    // Both throw CFileException; the target is replaced only by a complete file.
    void WriteRecord(LPCTSTR fileName) const;
    void WriteSfv(LPCTSTR fileName) const;
    // The record paths of files that SFV cannot name, left out of the SFV file.
    const std::vector<std::string>& LeftOutOfSfv() const { return m_leftOutOfSfv; }

private:
    CVerifyDlg& m_dialog;
    bool m_bRecord;
    bool m_bSfv;
    std::string m_strDate;
    std::string m_strDirectory;
    int m_nFiles = 0;
    DWORD m_dwCumulative = 0xFFFFFFFFul;
    ULONGLONG m_nBytesBefore;
    std::string m_recordLines;
    std::string m_sfvLines;
    std::vector<std::string> m_leftOutOfSfv;
};
