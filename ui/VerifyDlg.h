#pragma once
// The main window: directory, mode, expected CRC, the Compute run and its result list.
#include "crc/Crc32.h"
#include "platform/Afx.h"
#include "platform/core/MessageDigest.h"
#include "res/resource.h"
#include "ui/BusyScope.h"
#include "ui/HexEdit.h"
#include "verify/RunResult.h"
#include "verify/TreeScan.h"

#include <memory>

class CComputeRun;
class CRunRecorder;

class CVerifyDlg : public CDialog
{
public:
    explicit CVerifyDlg(CWnd* pParent = nullptr);
    ~CVerifyDlg() override;

    enum { IDD = IDD_VERIFY_DIALOG };
    // What a later start hands over (WM_COPYDATA's dwData): the absolute path it was given.
    static constexpr UINT_PTR kOpenPathData = 0x51564F50;
    // The answers to it: taken, or refused because a run or another command is going on.
    static constexpr LRESULT kOpenTaken = 1;
    static constexpr LRESULT kOpenRefusedBusy = 2;
    // The dialog's own message: open m_strPendingOpen (posted, so that it runs after the
    // message that asked for it).
    static constexpr UINT WM_OPEN_PENDING = WM_APP + 1;

    CListBox m_SortList;
    CHexEdit m_ExpectedEdit;
    CListBox m_ResultList;
    BOOL m_bCrcUnknown;
    HICON m_hIcon;
    CCrc32 m_Crc;
    CString m_strCurrentFile;
    CString m_strExpectedCrc;
    CString m_strDirectory;
    // The directory the result list was computed for (the printed report's header).
    CString m_strResultsDirectory;
    CStringList m_FileList;
    // Folders the last scan could not list (their files are left out) and the first of them.
    int m_nUnreadableFolders;
    CString m_strFirstUnreadableFolder;
    CTreeScan m_Scan;
    // Files the scan of the current run has found so far.
    int m_nFilesFound;
    // Files read at once by a run, its own included: 1 one after another, 0 as the device suits.
    int m_nReadJobs;
    // A command is going on (a run, its dialogs and message boxes): a path handed over is refused.
    bool m_bBusy;
    // The last run, when it read every file: what Save Record writes.
    std::unique_ptr<CRunRecorder> m_pRecorder;
    CRunResult m_recordedResult;
    CString m_strRecordedDirectory;
    // A path to open once the window is up (the command line's) or once the current message
    // is handled (a later start's).
    CString m_strPendingOpen;

    // Save Record: the last complete run as a record, through a Save As dialog; said below the
    // buttons once saved. A record with each file's SHA-256 reads the files again for it.
    void OnSaveRecord();
    // Save Checksums: a checksum file of the kept run's tree for other tools (sha256sum, b2sum,
    // xxhsum, ...), of the hash its file type names, from one more read that makes that hash; as
    // quenvik-verify --sums writes it.
    void OnSaveChecksums();
    // Compare with Record: a record chosen in an Open dialog, compared with the selected
    // directory (or the record's own when none is selected).
    void OnCompareWithRecord();
    // Reads `recordPath` and compares the tree with it: the selected directory's when
    // `bSelectedDirectory` and one is selected, else the record's own. A record that cannot be
    // used is a message box, and the list stays as it was.
    void CompareWithRecord(const CString& recordPath, bool bSelectedDirectory);
    // The same for a checksum file of another tool (SFV, *sum, tagged): the files it names are
    // checked below the selected directory when `bSelectedDirectory` and one is selected, else
    // below the checksum file's own folder, with the lines of quenvik-verify --check.
    void CheckWithChecksumFile(const CString& path, bool bSelectedDirectory);
    // `quenvik PATH` and a later start's path: a folder is selected, a record or checksum file
    // compared with.
    void OpenPath(const CString& path);
    // The selected directory: shown in the title and kept for the next start.
    void SetDirectory(const CString& directory);

    // The directory scan: every file below m_strDirectory, in the fixed order; by `run` when
    // given, so that it starts reading the files found.
    BOOL BuildFileList(CComputeRun* run = nullptr);
    // The summary lines and verdict of a Compute run.
    void AddSummary();
    // After a run: the message about folders the scan could not list, if there were any.
    void ReportUnreadableFolders();
    // Has screen readers speak the run's last line.
    void AnnounceResult();
    // Select Directory: TRUE with the path in `chosen`, FALSE (`chosen` unchanged) on cancel. The
    // path is the caller's own copy, not a buffer shared by every call.
    BOOL BrowseForDirectory(const CString& initialPath, LPCTSTR prompt, CString& chosen);
    void OnSelectDirectory();
    // Print Results: the result list on numbered pages (ui/PrintResultsCommand.cpp).
    void OnPrintResults();

    BOOL OnInitDialog() override;
    // The Compute run (the OK command, "&Compute CRC"); never ends the dialog.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSysCommand(UINT nID, LPARAM lParam);
    void AddCopyResultsEntry();
    void OnCopyResults();
    // Save Record and Save Checksums are offered only while a complete run is kept.
    void KeepRecordedRun(std::unique_ptr<CRunRecorder> recorder, const CRunResult& result, const CString& directory);
    void ForgetRecordedRun();
    // Reads the kept run's tree again under the run's controls, each file's hash of `kind` beside
    // its CRC, into `recorder`; false, with a message (`nNotWritten` naming `path`, or
    // `nStopped`), when it did not read every file (the file `path` is then not written).
    bool ReadAgainWithHash(const CString& path, CRunRecorder& recorder, CRunResult& result, DigestKind kind,
                           UINT nNotWritten, UINT nStopped);
    LRESULT OnCopyData(WPARAM, LPARAM lParam);
    LRESULT OnOpenPending(WPARAM, LPARAM);
    // A command, a dialog of its own or a box is open: a path handed over is not opened now.
    bool IsBusyForOpen() const;
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnCrcUnknown();
    void OnWholeDisk();
    void OnFileByFile();

    DECLARE_MESSAGE_MAP()

private:
    class CResultShower;
    class CListCompareSink;
};
