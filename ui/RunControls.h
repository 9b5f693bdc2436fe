#pragma once
// The main window's controls while a Compute run goes on: those that take no input during it
// look disabled, "&Compute CRC" reads "&Stop" (a click, Space on it or Escape stops the run; the
// window layer turns them into a stop of the run's long work), and everything comes back as it
// was when the run ends, however it ends.
#include "platform/Afx.h"

class CRunControls
{
public:
    explicit CRunControls(CWnd& dialog);
    ~CRunControls();
    CRunControls(const CRunControls&) = delete;
    CRunControls& operator=(const CRunControls&) = delete;

    // Back as before the run (once; the destructor does it otherwise).
    void Restore();

private:
    static const int kIdleControls[];
    CWnd& m_dialog;
    CString m_strComputeText;
    BOOL m_wasDisabled[7];
    bool m_bRestored = false;
};
