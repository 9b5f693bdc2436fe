// The start-up of the application object, headless: first and second instance, and the help
// command's way from the main dialog to the application.
#include "tests/support/RecordingBackend.h"
#include "app/VerifyApp.h"
#include "platform/window/DesktopWindows.h"
#include "platform/window/UserInput.h"
#include "tests/app/OtherStart.h"
#include "tests/app/RuntimeDirFixture.h"
#include "res/AppResources.h"
#include "tests/support/TempTree.h"
#include "ui/VerifyDlg.h"

namespace {
// One desktop window, titled as a running first instance's main dialog.
class OneWindowDesktop : public CDesktopWindows
{
public:
    std::vector<Id> FrontToBack() override { return {7}; }
    CString Title(Id) override { return "Quenvik Calculation - /media/disc"; }
    void Activate(Id window) override { m_activated.push_back(window); }
    std::vector<Id> m_activated;
};

class StartupTest : public RuntimeDirFixture
{
protected:
    void SetUp() override
    {
        RuntimeDirFixture::SetUp();
        // theApp is one object for all tests here; emptied, the key shows whether this test's
        // InitInstance set it.
        theApp.m_strRegistryKey.Empty();
    }
    void TearDown() override
    {
        // The program checks once per process; the tests check again, so they close in between.
        if (theSingleInstance.m_hMutex)
            CloseHandle(theSingleInstance.m_hMutex);
        // The handle is closed, so its old value must not reach the next test, where the guard has
        // to ask for the lock anew.
        theSingleInstance.m_hMutex = nullptr;
        // The hooks capture locals of the test body, which are gone by now.
        TestBackend().onModalLoop = nullptr;
        TestBackend().m_pDesktopWindows = nullptr;
        RuntimeDirFixture::TearDown();
    }
};
}  // namespace

TEST_F(StartupTest, TheFirstInstanceHoldsTheLockWhileItsDialogRunsThenEnds)
{
    bool ran = false;
    // Called in place of the modal loop, so these checks run in the middle of InitInstance, while
    // the dialog is the main window and the lock is held.
    TestBackend().onModalLoop = [&](CDialog& dialog) {
        ran = true;
        EXPECT_EQ(AfxGetMainWnd(), &dialog);
        EXPECT_NE(dynamic_cast<CVerifyDlg*>(&dialog), nullptr);
        EXPECT_STREQ(theApp.m_strRegistryKey, "Quenvik");
        EXPECT_FALSE(OtherStart().WasFirst()) << "a second start during the run must not become first";
        dialog.EndDialog(IDCANCEL);
    };
    // FALSE is the normal end here: the dialog has already run, and no message loop is to follow.
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_TRUE(ran);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_NE(theSingleInstance.m_hMutex, nullptr) << "held until the guard is destroyed";
}

TEST_F(StartupTest, ASecondInstanceActivatesTheFirstAndTouchesNothingElse)
{
    OtherStart first;
    ASSERT_TRUE(first.WasFirst());
    OneWindowDesktop desktop;
    TestBackend().m_pDesktopWindows = &desktop;
    bool ran = false;
    // Merely records that a dialog ran; a second instance must return before it gets that far.
    TestBackend().onModalLoop = [&](CDialog&) { ran = true; };
    // The recorder is shared between tests, so the count before the start is compared, not an
    // absolute number.
    const std::size_t messages = TestBackend().m_messages.size();

    EXPECT_FALSE(theApp.InitInstance());

    EXPECT_FALSE(ran) << "no window of its own";
    EXPECT_EQ(desktop.m_activated, std::vector<CDesktopWindows::Id>{7});
    EXPECT_TRUE(theApp.m_strRegistryKey.IsEmpty()) << "no settings touched";
    EXPECT_EQ(TestBackend().m_messages.size(), messages);
}

TEST_F(StartupTest, F1InTheMainDialogAsksTheApplicationForItsManual)
{
    CVerifyDlg dialog;
    dialog.Create();
    TestBackend().m_helpShown.clear();
    // InitInstance is not called: a created dialog is enough for the help command to reach theApp
    // and its manual path.
    AfxUserPressHelp(dialog.m_hWnd);
    EXPECT_EQ(TestBackend().m_helpShown, std::vector<CString>{theApp.m_strHelpFilePath});
}

// F1 in German shows the German manual beside the English one; a language without a manual of
// its own, or English, the English one.
TEST_F(StartupTest, F1ShowsTheManualInTheLanguageTheProgramSpeaks)
{
    TempTree share;
    share.Write("quenvik.md", "# Manual\n");
    share.Write("quenvik.de.md", "# Handbuch\n");
    const CString english = share.Path("quenvik.md").c_str();
    // theApp outlives the test, so its path is put back at the end.
    const CString saved = theApp.m_strHelpFilePath;
    theApp.m_strHelpFilePath = english;
    struct Case
    {
        std::vector<std::string> languages;
        CString shown;
    };
    // "de_DE" finds quenvik.de.md: the region is dropped and the language goes before the
    // extension. No language at all, and "fr", for which no file was written, fall back to the
    // English path.
    const Case cases[] = {
        {{"de_DE"}, share.Path("quenvik.de.md").c_str()},
        {{}, english},
        {{"fr"}, english},
    };
    for (const Case& c : cases) {
        AfxSetResourceLanguages(c.languages, true);
        // Made anew for each case, after the language is set.
        CVerifyDlg dialog;
        dialog.Create();
        TestBackend().m_helpShown.clear();
        AfxUserPressHelp(dialog.m_hWnd);
        EXPECT_EQ(TestBackend().m_helpShown, std::vector<CString>{c.shown}) << c.shown.GetString();
    }
    AfxSetResourceModule(&g_appResources);  // English again, as every other test expects
    theApp.m_strHelpFilePath = saved;
}

TEST(HelpFileTest, TheManualIsNamedAfterTheExecutableUnderItsPrefix)
{
    // The executable's folder is replaced by share/doc beside it: /usr/bin/quenvik has the prefix
    // /usr.
    EXPECT_EQ(AfxHelpFileFromPath("/usr/bin/quenvik"), "/usr/share/doc/quenvik/quenvik.md");
    // The last folder is dropped whatever its name, so "app" in a build tree works as "bin" does.
    EXPECT_EQ(AfxHelpFileFromPath("/home/ann/src/build/app/quenvik"),
              "/home/ann/src/build/share/doc/quenvik/quenvik.md");
    // The executable's extension is left out of both the folder and the file name.
    EXPECT_EQ(AfxHelpFileFromPath("/opt/q/bin/quenvik.bin"), "/opt/q/share/doc/quenvik/quenvik.md");
}
