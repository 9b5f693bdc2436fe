// Select Directory on the main dialog, all on Qt: its window, the folder chooser and the
// QSettings store. The title, the stored SAVEDPATH, the focus, and the next start.
#include "platform/window/UserInput.h"
#include "platform/qt/QtBackend.h"
#include "tests/support/TempTree.h"
#include "tests/ui/PickerDriver.h"
#include "ui/VerifyDlg.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

const std::string kTitle = "Quenvik Calculation - ";

class SelectDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AfxSetBackend(&m_backend);
        // An application name of its own per test, so each starts without settings.
        m_name = std::string("SelectDirectory") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // (An earlier test may have made the layer's stand-in application object; use that one.)
        m_app = AfxGetApp();
        m_savedName = m_app->m_strAppName;
        m_app->m_strAppName = m_name.c_str();
        m_app->SetRegistryKey("Quenvik");
        m_tree.MakeDir("alpha");
        m_tree.MakeDir("beta");
    }
    void TearDown() override
    {
        m_dialog.reset();
        m_app->m_strAppName = m_savedName;
        m_app->m_strRegistryKey.Empty();
        m_app->m_strProfileName = m_savedName;
        AfxSetBackend(nullptr);
    }

    // A start of the program: the main dialog, initialised from the settings.
    void Start()
    {
        m_dialog.reset();
        m_dialog = std::make_unique<CVerifyDlg>();
        m_dialog->Create();
    }
    void SelectDirectory(std::function<void(OpenPicker&)> person)
    {
        WhenPickerOpens(std::move(person));
        AfxUserClickButton(m_dialog->m_hWnd->Child(IDC_SELECT_DIRECTORY));
    }
    std::string Title() const
    {
        CString title;
        m_dialog->GetWindowText(title);
        return std::string(title.View());
    }
    bool FocusOn(UINT id) const { return m_dialog->m_hWnd->focus == m_dialog->m_hWnd->Child(id); }
    std::string StoredFile() const
    {
        std::ifstream in(SettingsFile(m_name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string StoredAs(const std::string& path) { return "[USERSETTINGS]\nSAVEDPATH=" + path + "\n"; }

    CQtBackend m_backend;
    std::string m_name;
    CWinApp* m_app = nullptr;
    CString m_savedName;
    std::unique_ptr<CVerifyDlg> m_dialog;
    TempTree m_tree;
};

TEST_F(SelectDirectoryTest, ChosenFolderBecomesTitleAndSettingAndTheNextStartBeginsWithIt)
{
    Start();
    EXPECT_EQ(Title(), kTitle);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile(m_name)));
    EXPECT_TRUE(FocusOn(IDC_EXPECTED_CRC));

    const std::string alpha = m_tree.Path("alpha");
    SelectDirectory([&](OpenPicker& picker) {
        EXPECT_EQ(picker.prompt->text(), "Select Directory for CRC calculation.");
        EXPECT_TRUE(picker.OnComputerItem());
        EXPECT_EQ(picker.Status(), "");
        picker.Click(alpha);
        picker.Key(Qt::Key_Return);
    });
    EXPECT_EQ(Title(), kTitle + alpha);
    EXPECT_EQ(std::string(m_dialog->m_strDirectory.View()), alpha);
    EXPECT_EQ(StoredFile(), StoredAs(alpha));
    EXPECT_TRUE(FocusOn(IDOK));

    Start();
    EXPECT_EQ(Title(), kTitle + alpha);
    SelectDirectory([&](OpenPicker& picker) {
        EXPECT_EQ(picker.CurrentPath().toStdString(), alpha);
        EXPECT_EQ(picker.Status(), ShortForm(alpha));
    });
}

// A name in the title is escaped as the result lines are: a right-to-left override would show
// "Rechnung<U+202E>fdp.exe" as "Rechnungexe.pdf", and a newline would split the title. The
// setting keeps the name itself, and so does the next start, which shows it escaped again.
TEST_F(SelectDirectoryTest, TheTitleShowsANameEscaped)
{
    const struct
    {
        std::string name, shown;
    } cases[] = {
        {"Rechnung\xE2\x80\xAE" "fdp.exe", "Rechnung\\xE2\\x80\\xAE" "fdp.exe"},
        {"two\nlines", "two\\nlines"},
    };
    for (const auto& c : cases) {
        Start();
        const std::string folder = m_tree.Root() + "/" + c.name;
        m_dialog->SetDirectory(folder.c_str());
        EXPECT_EQ(Title(), kTitle + "\\" + m_tree.Root() + "/" + c.shown);
        EXPECT_EQ(std::string(m_dialog->m_strDirectory.View()), folder);
        Start();
        EXPECT_EQ(std::string(m_dialog->m_strDirectory.View()), folder);
        EXPECT_EQ(Title(), kTitle + "\\" + m_tree.Root() + "/" + c.shown);
    }
}

TEST_F(SelectDirectoryTest, TheSecondBrowseOpensAtTheFolderTheFirstOneChose)
{
    Start();
    const std::string beta = m_tree.Path("beta");
    SelectDirectory([&](OpenPicker& picker) {
        picker.Click(beta);
        picker.ClickOk();
    });
    SelectDirectory([&](OpenPicker& picker) {
        EXPECT_EQ(picker.CurrentPath().toStdString(), beta);
        EXPECT_EQ(picker.Status(), ShortForm(beta));
        picker.Key(Qt::Key_Up);  // alpha
        picker.Key(Qt::Key_Return);
    });
    EXPECT_EQ(Title(), kTitle + m_tree.Path("alpha"));
    EXPECT_EQ(StoredFile(), StoredAs(m_tree.Path("alpha")));
}

TEST_F(SelectDirectoryTest, CancelOrTheVirtualItemChangesNothingButTheFocus)
{
    struct Case
    {
        const char* what;
        std::function<void(OpenPicker&)> person;
    };
    const Case cases[] = {
        {"Escape", [](OpenPicker& p) { p.Key(Qt::Key_Down); p.Key(Qt::Key_Escape); }},
        {"Cancel", [](OpenPicker& p) { p.Key(Qt::Key_Down); p.ClickCancel(); }},
        {"OK on the virtual item", [](OpenPicker& p) { p.Key(Qt::Key_Home); p.ClickOk(); }},
    };
    const std::string alpha = m_tree.Path("alpha");
    Start();
    SelectDirectory([&](OpenPicker& picker) {
        picker.Click(alpha);
        picker.ClickOk();
    });
    const std::string stored = StoredFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxUserFocus(m_dialog->m_hWnd->Child(IDC_EXPECTED_CRC));
        SelectDirectory(c.person);
        EXPECT_EQ(Title(), kTitle + alpha);
        EXPECT_EQ(std::string(m_dialog->m_strDirectory.View()), alpha);
        EXPECT_EQ(StoredFile(), stored);
        EXPECT_TRUE(FocusOn(IDOK));
    }
}

}  // namespace
