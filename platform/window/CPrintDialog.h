#pragma once
// The Print dialog: the user picks a printer and its settings. Confirming a print (not setup)
// dialog yields a device context for the chosen printer in m_pd.hDC, which the caller owns
// (normally by attaching it to a CDC).
#include "platform/window/CWnd.h"

typedef unsigned short WORD;

struct PRINTDLG
{
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
};

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;   // the selection is not offered
constexpr DWORD PD_NOPAGENUMS = 0x00000008;    // page ranges are not offered
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;      // confirming yields a device context
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;  // copies and collation are the printer's job
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

class CPrintDialog
{
public:
    CPrintDialog(BOOL bPrintSetupOnly,
                 DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                 PD_NOSELECTION,
                 CWnd* pParentWnd = nullptr);

    // IDOK when the user confirms, IDCANCEL otherwise.
    INT_PTR DoModal();
    HDC GetPrinterDC() const { return m_pd.hDC; }

    PRINTDLG m_pd;
};
