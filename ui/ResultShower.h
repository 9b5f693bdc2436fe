#pragma once
// The run as the window shows it: each file's line as soon as the file is read, and the file
// being read with the run's progress in the status text below the buttons.
#include "ui/VerifyDlg.h"
#include "verify/RunObserver.h"
#include "verify/RunPace.h"

class CVerifyDlg::CResultShower : public CRunObserver
{
public:
    // `strDirectory` is the run's; `bFileLines` adds a line per file read (a Compute run; a
    // compare shows only its differences); `pRecorder`, if any, keeps each file's CRC too.
    CResultShower(CVerifyDlg& dialog, const CString& strDirectory, bool bFileByFile, bool bFileLines = true,
                  CRunObserver* pRecorder = nullptr)
        : m_dialog(dialog), m_nDirectoryLength(strDirectory.GetLength()), m_bFileByFile(bFileByFile),
          m_bFileLines(bFileLines), m_pRecorder(pRecorder)
    {
    }

    void OnScanProgress(int nFilesFound, const CString&) override;
    void OnFileStarted(int, const CString& strPath) override;
    void OnProgress(const CRunProgress& progress) override;
    void OnFileDone(const CFileDigest& digest) override;
    // After a stop, once the run's controls are back: the corner keeps the figures the run got
    // to, where it had read anything.
    void ShowStoppedFigures();

private:
    void ShowProgress(const CString& text);

    CVerifyDlg& m_dialog;
    int m_nDirectoryLength;
    bool m_bFileByFile;
    bool m_bFileLines;
    CRunObserver* m_pRecorder;
    CRunPace m_pace, m_scanPace;
    bool m_bReading = false;
    CRunProgress m_lastProgress;
    bool m_bProgressSeen = false;
    int m_nSinceClock = 0;
};
