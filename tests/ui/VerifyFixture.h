#pragma once
// The main dialog running headless on a real tree, with a scripted person at the message
// boxes and the folder browser.
#include "tests/support/RecordingBackend.h"
#include "platform/window/UserInput.h"
#include "tests/support/TempTree.h"
#include "ui/VerifyDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class VerifyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_backend = &TestBackend();
        *m_backend = CRecordingBackend();
        m_dialog.Create();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        *m_backend = CRecordingBackend();
    }

    HWND Control(UINT id) { return m_dialog.m_hWnd->Child(id); }
    void Click(UINT id) { AfxUserClickButton(Control(id)); }
    // "&Compute CRC", as a click through the dialog's dispatch.
    void Compute() { Click(IDOK); }
    void Type(const std::string& text) { m_dialog.m_ExpectedEdit.SetWindowText(text.c_str()); }
    void Select(const std::string& directory) { m_dialog.m_strDirectory = directory.c_str(); }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        CString line;
        for (int i = 0; i < m_dialog.m_ResultList.GetCount(); ++i) {
            m_dialog.m_ResultList.GetText(i, line);
            lines.emplace_back(line.View());
        }
        return lines;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : m_backend->m_messages)
            texts.emplace_back(m.text.View());
        return texts;
    }
    bool PrintEnabled() { return Control(IDC_PRINT_RESULTS)->enabled; }
    // What screen readers were given to speak, as news of the result list.
    std::vector<std::string> Announced()
    {
        std::vector<std::string> texts;
        for (const auto& a : m_backend->m_announcements) {
            EXPECT_EQ(a.window, Control(IDC_RESULT_LIST));
            texts.emplace_back(a.text.View());
        }
        return texts;
    }

    // The cumulative CRC of these contents, one after another.
    static std::string CrcOf(std::initializer_list<std::string> contents)
    {
        CCrc32 crc;
        for (const auto& c : contents)
            crc.Update(reinterpret_cast<const unsigned char*>(c.data()), static_cast<int>(c.size()));
        return crc.GetHexString();
    }

    CRecordingBackend* m_backend = nullptr;
    CVerifyDlg m_dialog;
    TempTree m_tree;
};
