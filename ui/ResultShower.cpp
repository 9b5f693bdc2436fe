#include "ui/ResultShower.h"

#include "platform/core/MessageCatalogue.h"
#include "verify/ResultLines.h"

namespace {
// Often enough to see a long file move (at least four times a second), seldom enough to cost
// the run nothing.
constexpr std::chrono::milliseconds kProgressInterval(200);

// The end of a long path, which names the file: "...photos/2024/img_0031.jpg".
CString PathTail(const CString& path)
{
    constexpr int kKeep = 48;
    int characters = 0;
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if ((static_cast<unsigned char>(path[i]) & 0xC0) == 0x80)
            continue;  // never cut inside a UTF-8 sequence
        if (++characters == kKeep)
            return i == 0 ? path : "..." + path.Mid(i);
    }
    return path;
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
    if (!m_pace.IsStarted()) {
        m_pace.Start();
    } else if (++m_nSinceClock < 8 || (m_nSinceClock = 0, !m_pace.Due(kProgressInterval))) {
        return;  // the clock only every 8th chunk or file: a fraction of a millisecond
    }
    CString text;
    if (m_bReading) {  // before the first file, the current file is still the last run's
        const CString& path = m_dialog.m_strCurrentFile;
        text = "Reading " + PathTail(m_nDirectoryLength < path.GetLength() ? path.Mid(m_nDirectoryLength) : path);
    }
    text += "\n" + CRunPace::DoneText(progress) + "\n" + m_pace.PaceText(progress);
    ShowProgress(text);
}

void CVerifyDlg::CResultShower::OnFileDone(const CFileDigest& digest)
{
    if (m_pRecorder)
        m_pRecorder->OnFileDone(digest);
    if (m_bFileLines)
        m_dialog.m_ResultList.AddString(FileResultLine(digest, m_nDirectoryLength, m_bFileByFile));
}

void CVerifyDlg::CResultShower::ShowProgress(const CString& text) { m_dialog.GetDlgItem(IDC_PROGRESS)->SetWindowText(text); }
