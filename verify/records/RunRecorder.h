#pragma once
// Keeps each file's own CRC (and hash) while a Compute run reads the tree, so that the verification record
// the SFV file and the checksum file are written afterwards without reading a file twice.
#include "verify/RunObserver.h"
#include "verify/RunResult.h"

#include <optional>
#include <string>
#include <vector>

class CRunRecorder : public CRunObserver
{
public:
    // The record's and the SFV file's lines are kept only when asked for. With `hash` the record
    // is of version 2 and holds each file's hash, which the run must then make (CRunSettings::hash).
    CRunRecorder(const CString& strDirectory, bool bRecord, bool bSfv, std::optional<DigestKind> hash = std::nullopt);
    // Keeps the lines of a checksum file for others too (SumsFile.h), tagged or not, of the
    // run's hash (which must be set).
    void KeepSums(bool bTagged);

    void OnFileDone(const CFileDigest& digest) override;

    // Both throw CFileException; the target is replaced only by a complete file. `result` is the
    // run's, which read every file.
    void WriteRecord(LPCTSTR fileName, const CRunResult& result) const;
    void WriteSfv(LPCTSTR fileName) const;
    void WriteSums(LPCTSTR fileName) const;
    // The record paths of files that the checksum file's form cannot name, left out of it.
    const std::vector<std::string>& LeftOutOfSums() const { return m_leftOutOfSums; }
    // A path whose record line would be longer than a record's reader takes (the first such,
    // as the record writes it), or an empty text: a record holding one is not written.
    const std::string& TooLongForRecord() const { return m_tooLongForRecord; }
    // The record is of version 2, with each file's hash.
    bool HasHash() const { return m_hash.has_value(); }
    // The record paths of files that SFV cannot name, left out of the SFV file.
    const std::vector<std::string>& LeftOutOfSfv() const { return m_leftOutOfSfv; }

private:
    bool m_bRecord;
    bool m_bSfv;
    bool m_bSums = false;
    bool m_bSumsTagged = false;
    std::optional<DigestKind> m_hash;
    std::string m_date;       // as the record and the SFV file write it
    std::string m_directory;  // the bytes the record's paths are relative to
    std::string m_recordLines;
    std::string m_sfvLines;
    std::vector<std::string> m_leftOutOfSfv;
    std::string m_sumsLines;
    std::vector<std::string> m_leftOutOfSums;
    std::string m_tooLongForRecord;
};
