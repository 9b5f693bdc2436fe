/*
 * Turns the constructor's arguments into a FileDialogRequest, which the caller may still change
 * before DoModal passes it to the backend and keeps the chosen path.
 */
#include "platform/window/CFileDialog.h"

#include "platform/window/Backend.h"
#include "platform/window/CWinApp.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
{
    m_request.bOpen = bOpenFileDialog != FALSE;
    m_request.strDefaultExt = lpszDefExt ? lpszDefExt : "";
    m_request.strFileName = lpszFileName ? lpszFileName : "";
    m_request.strFilter = lpszFilter ? lpszFilter : "";
    // An Open dialog gets both must-exist flags whatever dwFlags says; Save As keeps dwFlags as
    // given.
    m_request.flags = dwFlags | (m_request.bOpen ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0);
    m_request.owner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
}

INT_PTR CFileDialog::DoModal()
{
    if (!m_request.owner)
        m_request.owner = AfxGetCommonDialogOwner();
    const CModalBoxScope box;
    const std::optional<CString> chosen = AfxGetBackend().FileDialog(m_request);
    // An empty path counts as a cancel, and m_strPathName keeps its earlier value.
    if (!chosen || chosen->IsEmpty())
        return IDCANCEL;
    m_strPathName = *chosen;
    return IDOK;
}
