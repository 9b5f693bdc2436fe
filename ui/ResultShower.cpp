#include "ui/ResultShower.h"

#include "platform/core/LineEscape.h"
#include "platform/core/MessageCatalogue.h"
#include "verify/ResultLines.h"

namespace {
// Often enough to see a long file move (at least four times a second), seldom enough to cost
// the run nothing.
constexpr std::chrono::milliseconds kProgressInterval(200);

// The share done beside the rate, so that the line of amounts above fits the corner in longer
// languages too: "5%, 310.4 MiB/s, 1 min 20 s left".
CString Joined(const CString& share, const CString& pace)
{
    return share.IsEmpty() || pace.IsEmpty() ? share + pace : share + ", " + pace;
}
}  // namespace

void CVerifyDlg::CResultShower::OnScanProgress(int nFilesFound, const CString&)
{
    m_dialog.m_nFilesFound = nFilesFound;
    if (!m_scanPace.Due(kProgressInterval))
        return;
    CString text;
    text.Format(AfxTranslate("Listing files: %s found"), CRunPace::FilesText(nFilesFound).GetString());
    ShowProgress(text);
}

void CVerifyDlg::CResultShower::OnFileStarted(int, const CString& strPath)
{
    m_dialog.m_strCurrentFile = strPath;
    m_bReading = true;
}

void CVerifyDlg::CResultShower::OnProgress(const CRunProgress& progress)
{
    m_lastProgress = progress;
    m_bProgressSeen = true;
    if (!m_pace.IsStarted()) {
        m_pace.Start();
    } else if (++m_nSinceClock < 8 || (m_nSinceClock = 0, !m_pace.Due(kProgressInterval))) {
        return;  // the clock only every 8th chunk or file: a fraction of a millisecond
    }
    CString text;
    if (m_bReading) {  // before the first file, the current file is still the last run's
        // The whole path below the directory, escaped as the result lines are: the window shows
        // it in one line and loses its middle, not the end that names the file, where it is
        // too long.
        const CString& path = m_dialog.m_strCurrentFile;
        const CString relative = m_nDirectoryLength < path.GetLength() ? path.Mid(m_nDirectoryLength) : path;
        text.Format(AfxTranslate("Reading %s"), EscapeResultLine(relative.View()).c_str());
    }
    text += "\n" + CRunPace::AmountsText(progress) + "\n" + Joined(CRunPace::ShareText(progress), m_pace.PaceText(progress));
    ShowProgress(text);
}

void CVerifyDlg::CResultShower::ShowStoppedFigures()
{
    if (!m_bProgressSeen)
        return;
    // How far the run got and how fast it read; no file is being read, and no time is left.
    ShowProgress(CRunPace::AmountsText(m_lastProgress) + "\n" +
                 Joined(CRunPace::ShareText(m_lastProgress), m_pace.RateText(m_lastProgress)));
}

void CVerifyDlg::CResultShower::OnFileDone(const CFileDigest& digest)
{
    if (m_pRecorder)
        m_pRecorder->OnFileDone(digest);
    if (m_bFileLines)
        m_dialog.m_ResultList.AddString(FileResultLine(digest, m_nDirectoryLength, m_bFileByFile));
}

void CVerifyDlg::CResultShower::ShowProgress(const CString& text) { m_dialog.GetDlgItem(IDC_PROGRESS)->SetWindowText(text); }
