#include "ui/RunControls.h"

#include "res/resource.h"

// Everything a person could change or start while the run goes on; Exit and the result list
// stay as they are (closing the window stops the run and closes it, the list only shows).
const int CRunControls::kIdleControls[] = {IDC_SELECT_DIRECTORY, IDC_PRINT_RESULTS, IDC_EXPECTED_LABEL, IDC_EXPECTED_CRC,
                                           IDC_CRC_UNKNOWN,      IDC_WHOLE_DISK,    IDC_FILE_BY_FILE};

CRunControls::CRunControls(CWnd& dialog) : m_dialog(dialog)
{
    static_assert(sizeof kIdleControls / sizeof kIdleControls[0] == sizeof m_wasDisabled / sizeof m_wasDisabled[0]);
    for (std::size_t i = 0; i < sizeof m_wasDisabled / sizeof m_wasDisabled[0]; ++i)
        m_wasDisabled[i] = m_dialog.GetDlgItem(kIdleControls[i])->EnableWindow(FALSE);
    CWnd* compute = m_dialog.GetDlgItem(IDOK);
    compute->GetWindowText(m_strComputeText);
    CString stop;
    stop.LoadString(IDS_STOP);
    compute->SetWindowText(stop);
}

CRunControls::~CRunControls() { Restore(); }

void CRunControls::Restore()
{
    if (m_bRestored)
        return;
    m_bRestored = true;
    for (std::size_t i = 0; i < sizeof m_wasDisabled / sizeof m_wasDisabled[0]; ++i)
        m_dialog.GetDlgItem(kIdleControls[i])->EnableWindow(!m_wasDisabled[i]);
    m_dialog.GetDlgItem(IDOK)->SetWindowText(m_strComputeText);
    m_dialog.GetDlgItem(IDC_PROGRESS)->SetWindowText("");
}
