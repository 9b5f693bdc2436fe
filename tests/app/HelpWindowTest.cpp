// F1 in the main window on real Qt widgets (offscreen): the manual in the help window, and a clear
// stop message when the manual is missing.
#include "app/VerifyApp.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtHelpWindow.h"
#include "tests/ui/QtTestApplication.h"
#include "tests/ui/ScriptedQtBackend.h"
#include "ui/VerifyDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBrowser>

namespace {
// Drives the main dialog with a real key press. Each test sets the help path in the shared theApp,
// sends F1 to the widget that has the focus, and reads the outcome from the scripted backend: its
// help window or its recorded messages. The fixture builds a new backend and dialog for each test,
// so neither windows nor messages carry over.
class HelpWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication();
        m_backend = std::make_unique<CScriptedQtBackend>();
        AfxSetBackend(m_backend.get());
        m_dialog.Create();
        theApp.m_pMainWnd = &m_dialog;
        m_window = CQtBackend::WindowOf(m_dialog.m_hWnd);
        m_window->ShowAndActivate();
        // PressF1 needs a focus widget, and QApplication::focusWidget() is null while none of the
        // program's windows is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    }
    void TearDown() override
    {
        // The window goes while its backend is still installed, and the global pointer is cleared
        // before the backend is deleted.
        m_dialog.DestroyWindow();
        AfxSetBackend(nullptr);
        m_backend.reset();
    }
    void PressF1() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); }

    std::unique_ptr<CScriptedQtBackend> m_backend;
    CVerifyDlg m_dialog;
    QtDialogWindow* m_window = nullptr;
};
}  // namespace

TEST_F(HelpWindowTest, F1ShowsTheManualInAWindowOfItsOwn)
{
    theApp.m_strHelpFilePath = QUENVIK_MANUAL;
    PressF1();
    QtHelpWindow* help = m_backend->HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Quenvik Manual");
    EXPECT_EQ(help->windowTitle().indexOf("Quenvik Calculation - "), -1) << "a second start must not find it";
    const QString text = help->Browser()->toPlainText();
    for (const char* expected : {"Whole Disk", "File by File", "CRC-32/JAMCRC", "You must first select a directory.",
                                 "About Quenvik...", "quenvik-verify"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("# ")) << "the Markdown is rendered, not shown as source";

    // F1 again brings the same window back.
    help->hide();
    // The key must reach the main window again, not the help window that was just hidden.
    m_window->ShowAndActivate();
    PressF1();
    EXPECT_EQ(m_backend->HelpWindow(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(m_backend->m_messages.empty());
}

TEST_F(HelpWindowTest, AMissingManualIsAStopMessage)
{
    theApp.m_strHelpFilePath = "/nonexistent/share/quenvik/quenvik.md";
    m_backend->onMessageBox = [](const MessageBoxRecord&) { return IDOK; };
    PressF1();
    ASSERT_EQ(m_backend->m_messages.size(), 1u);
    // The type also carries button bits, so the mask isolates the icon: in Win32 values, 0x11 &
    // 0xF0 gives 0x10.
    EXPECT_EQ(m_backend->m_messages[0].type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_NE(m_backend->m_messages[0].text.Find("/nonexistent/share/quenvik/quenvik.md"), -1);
    // A help window that was created but stays hidden passes too.
    EXPECT_TRUE(!m_backend->HelpWindow() || !m_backend->HelpWindow()->isVisible());
}
