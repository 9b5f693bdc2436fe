#pragma once
// Compare: the tree as it is now against a verification record, as an observer of a Compute run
// that goes on after file errors (the same scan, order and file digest as any run). One
// difference per line, in the run's order:
//   changed: PATH   missing: PATH   new: PATH   unreadable: PATH (reason)
// then "N files: A changed, B missing, C new, D unreadable" and the cumulative verdict, which
// never reads as a match while files differ. Paths of
// the record are only looked up among the scanned files, never opened. A record that holds each
// file's hash is compared by it as well as by the CRC: the run must then make that hash
// (CRunSettings::hash = the record's HashKind()).
#include "verify/RunObserver.h"
#include "verify/RunResult.h"
#include "verify/records/FileFinding.h"
#include "verify/records/Record.h"

#include <memory>
#include <string>
#include <string_view>

struct CompareCounts
{
    std::size_t files = 0;  // in the record or the tree: the record's and the new ones
    std::size_t changed = 0;
    std::size_t missing = 0;
    std::size_t added = 0;
    std::size_t unreadable = 0;
    bool cumulativeMatches = false;

    // A file changed, missing or new.
    bool FilesDiffer() const { return changed + missing + added > 0; }
    // Anything that is not just a file that could not be read.
    bool Differs() const { return FilesDiffer() || (unreadable == 0 && !cumulativeMatches); }
};

// Where the compare's lines go, as it finds them.
class CCompareSink
{
public:
    virtual ~CCompareSink() = default;
    // `kind` is changed, missing, new or unreadable; `reason` is null or why.
    virtual void Difference(FileFinding kind, std::string_view relativePath, const char* reason) = 0;
    // The count line and the cumulative lines, as the window words them.
    virtual void SummaryLine(const CString& text) = 0;
};

// A file error's cause as the compare names it ("access denied", "not found", ...).
const char* FileErrorReason(int cause);

// One difference as its line reads: "changed: sub/b.txt", "unreadable: key.pem (access denied)";
// the path escaped as result lines are.
CString CompareDifferenceLine(FileFinding kind, std::string_view relativePath, const char* reason);
// The count line: "4 files: 1 changed, 0 missing, 1 new, 1 unreadable" ("1 file: ..."), where the
// files are those of the record and those only the tree has, so that the kinds add up.
CString CompareCountLine(const CompareCounts& counts);
// The compare's own verdict, the last line: a compare that lists changed files may still end
// with a cumulative match (changes that cancel out, or files swapped).
CString CompareVerdictLine(const CompareCounts& counts);

class CRecordCompare : public CRunObserver
{
public:
    CRecordCompare(const VerificationRecord& record, const CString& strDirectory, CCompareSink& sink);
    ~CRecordCompare() override;

    void OnFilesListed(const CStringList& files, const CTreeScan& scan) override;
    void OnFileDone(const CFileDigest& digest) override;
    void OnFileError(int nIndex, const CString& strPath, const CFileException& error) override;

    // After the run: the record's files not seen yet, the count and the verdict.
    CompareCounts Finish(const CRunResult& result);

private:
    class MissingFiles;
    // The record's index of a file of the run, after the missing files before it are reported.
    std::size_t Reach(const CString& strPath);

    const VerificationRecord& m_record;
    std::string m_directory;  // the bytes the record's paths are relative to
    CCompareSink& m_sink;
    CompareCounts m_counts;
    std::unique_ptr<MissingFiles> m_missing;
};
