/*
 * Prepares a PRINTDLG, lets the backend run the dialog on it and keeps a device context only when
 * the result is IDOK.
 */
#include "platform/window/CPrintDialog.h"

#include "platform/window/Backend.h"
#include "platform/window/CWinApp.h"
#include "platform/window/DeviceContext.h"

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : m_pd{}
{
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    m_pd.nCopies = 1;
}

INT_PTR CPrintDialog::DoModal()
{
    if (!m_pd.hwndOwner)
        m_pd.hwndOwner = AfxGetCommonDialogOwner();
    // Clears the handle of an earlier run, so that the check after the dialog can't delete a
    // context the caller already owns.
    m_pd.hDC = nullptr;
    const CModalBoxScope box;
    const INT_PTR result = AfxGetBackend().PrintDialog(m_pd);
    if (result != IDOK && m_pd.hDC) {
        delete m_pd.hDC;  // nobody takes a device context from a cancelled dialog
        m_pd.hDC = nullptr;
    }
    return result;
}
