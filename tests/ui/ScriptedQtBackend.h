#pragma once
// The Qt backend as the widget tests install it: message boxes and the folder chooser answered by
// the test when it says so (real widgets otherwise), settings in memory, beeps counted.
#include "platform/headless/HeadlessBackend.h"
#include "platform/qt/QtBackend.h"

#include <functional>
#include <optional>
#include <vector>

class CScriptedQtBackend : public CQtBackend
{
public:
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override
    {
        m_messages.push_back({text, caption, type});
        return onMessageBox ? onMessageBox(m_messages.back()) : CQtBackend::MessageBox(owner, text, caption, type);
    }
    void MessageBeep(UINT type) override
    {
        ++m_nBeeps;
        CQtBackend::MessageBeep(type);
    }
    std::optional<CString> BrowseForFolder(FolderBrowserSession& session) override
    {
        if (!onBrowseForFolder)
            return CQtBackend::BrowseForFolder(session);
        session.Initialized();
        return onBrowseForFolder(session);
    }
    CProfileStore& ProfileStore() override { return m_profile; }

    std::function<int(const MessageBoxRecord&)> onMessageBox;
    std::function<std::optional<CString>(FolderBrowserSession&)> onBrowseForFolder;
    std::vector<MessageBoxRecord> m_messages;  // every message box shown or answered
    int m_nBeeps = 0;
    CMemoryProfileStore m_profile;
};
