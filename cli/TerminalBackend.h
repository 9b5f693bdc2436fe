#pragma once
// The backend of quenvik-verify: no window system and nobody to answer. A message box's text
// goes to whoever the tool names (stderr) and is answered with OK; every other service answers
// as a cancel would. A stop signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE) asks the run to stop.
#include "platform/posix/StopSignals.h"
#include "platform/window/Backend.h"

#include <functional>

class CTerminalBackend : public CBackend
{
public:
    explicit CTerminalBackend(std::function<void(const CString&)> showMessage) : m_showMessage(std::move(showMessage)) {}

    void RunModalLoop(CDialog&) override {}
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override;
    void MessageBeep(UINT) override {}
    void WaitCursorChanged(bool) override {}
    std::optional<CString> BrowseForFolder(FolderBrowserSession&) override { return std::nullopt; }
    CProfileStore& ProfileStore() override;
    // A stop signal stops the run at its next chunk or folder (AfxLongWorkStep).
    bool StopRequested() const override { return AfxStopSignal() != 0; }

private:
    std::function<void(const CString&)> m_showMessage;
};
