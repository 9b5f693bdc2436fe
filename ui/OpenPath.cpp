#include "ui/OpenPath.h"

#include "platform/core/LineEscape.h"
#include "res/resource.h"
#include "ui/VerifyDlg.h"
#include "verify/AbsolutePath.h"
#include "verify/records/ComparisonFile.h"

#include <filesystem>

namespace {
// The longest path a later start may hand over: more than any path the kernel opens at once.
constexpr DWORD kMaxHandedPath = 16 * 1024;
}  // namespace

CString AbsoluteOpenPath(const CString& argument) { return CString(AbsolutePath(argument.GetString()).c_str()); }

OpenPathKind ClassifyOpenPath(const CString& path, CString& problem)
{
    const std::string shown = EscapeResultLine(path.View());
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path.GetString(), error);
    CString pattern;
    if (error) {
        pattern.LoadString(IDS_ARGUMENT_NOT_USABLE);
        problem.Format(pattern, shown.c_str(), error.message().c_str());
        return OpenPathKind::kNeither;
    }
    if (std::filesystem::is_directory(status))
        return OpenPathKind::kDirectory;
    // A checksum file of another tool is taken as Compare with Record takes it.
    if (std::filesystem::is_regular_file(status) && IdentifyComparisonFile(path) != ComparisonFileKind::kUnknown)
        return OpenPathKind::kRecord;
    pattern.LoadString(IDS_NOT_A_RECORD);
    problem.Format(pattern, shown.c_str());
    return OpenPathKind::kNeither;
}

void CVerifyDlg::OpenPath(const CString& path)
{
    CString problem;
    switch (ClassifyOpenPath(path, problem)) {
    case OpenPathKind::kDirectory:
        SetDirectory(path);
        GetDlgItem(IDOK)->SetFocus();
        break;
    case OpenPathKind::kRecord:
        // From the file manager the record speaks for its own tree, as --compare without a
        // directory does; a checksum file for the files beside it.
        CompareWithRecord(path, false);
        break;
    case OpenPathKind::kNeither:
        AfxMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        break;
    }
}

// A later start's path. It comes from another process: only an absolute path without NUL
// bytes is taken, and nothing but opening it as a folder or record is ever done with it.
LRESULT CVerifyDlg::OnCopyData(WPARAM, LPARAM lParam)
{
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data || data->dwData != kOpenPathData || !data->lpData || data->cbData == 0 || data->cbData > kMaxHandedPath)
        return 0;
    const std::string path(static_cast<const char*>(data->lpData), data->cbData);
    if (path.find('\0') != std::string::npos || path[0] != '/')
        return 0;
    // A run, a dialog or a box goes on: it is not disturbed.
    if (IsBusyForOpen())
        return kOpenRefusedBusy;
    m_strPendingOpen = path.c_str();
    PostMessageA(m_hWnd, WM_OPEN_PENDING, 0, 0);
    return kOpenTaken;
}

bool CVerifyDlg::IsBusyForOpen() const
{
    return m_bBusy || AfxIsModalBoxOpen() || AfxGetActiveDialogWindow() != m_hWnd;
}

LRESULT CVerifyDlg::OnOpenPending(WPARAM, LPARAM)
{
    const CString path = m_strPendingOpen;
    m_strPendingOpen.Empty();
    if (path.IsEmpty())
        return 0;
    if (IsBusyForOpen()) {  // a command or a box began before this message came
        CString pattern, text;
        pattern.LoadString(IDS_BUSY_REFUSED);
        text.Format(pattern, EscapeResultLine(path.View()).c_str());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    OpenPath(path);
    return 0;
}
