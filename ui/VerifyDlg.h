#pragma once
// The main window: directory, mode, expected CRC, the Compute run and its result list.
#include "crc/Crc32.h"
#include "platform/Afx.h"
#include "res/resource.h"
#include "ui/HexEdit.h"
#include "verify/TreeScan.h"

class CComputeRun;

class CVerifyDlg : public CDialog
{
public:
    explicit CVerifyDlg(CWnd* pParent = nullptr);
    ~CVerifyDlg() override;

    enum { IDD = IDD_VERIFY_DIALOG };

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

    // The directory scan: every file below m_strDirectory, in the fixed order; by `run` when
    // given, so that it starts reading the files found.
    BOOL BuildFileList(CComputeRun* run = nullptr);
    // The summary lines and verdict of a Compute run.
    void AddSummary();
    // After a run: the message about folders the scan could not list, if there were any.
    void ReportUnreadableFolders();
    // Has screen readers speak the run's last line.
    void AnnounceResult();
    // Select Directory: the chosen path, or null on cancel.
    LPCTSTR BrowseForDirectory(LPCTSTR initialPath, LPCTSTR prompt);
    void OnSelectDirectory();
    // Print Results: the result list on numbered pages (ui/PrintResultsCommand.cpp).
    void OnPrintResults();

    BOOL OnInitDialog() override;
    // The Compute run (the OK command, "&Compute CRC"); never ends the dialog.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void OnSysCommand(UINT nID, LPARAM lParam);
    void AddCopyResultsEntry();
    void OnCopyResults();
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnCrcUnknown();
    void OnWholeDisk();
    void OnFileByFile();

    DECLARE_MESSAGE_MAP()

private:
    class CResultShower;
};
