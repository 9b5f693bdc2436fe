// Save Record and Compare with Record in the window (real widgets, offscreen): the record the
// window saves is the one the tool reads, a compare lists exactly the files that changed with
// the same lines as quenvik-verify --compare, a record that cannot be used changes nothing, and
// a path handed over by a later start is taken only while no command goes on.
#include "tests/support/RecordingDeviceContext.h"
#include "tests/ui/MainWindowFixture.h"

#include <QFileDialog>
#include <QMenu>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// The lines quenvik-verify prints for `arguments` (each shell-quoted by the caller).
std::vector<std::string> ToolLines(const std::string& arguments)
{
    std::vector<std::string> lines;
    FILE* tool = ::popen(("'" QUENVIK_VERIFY "' " + arguments + " 2>/dev/null").c_str(), "r");
    if (!tool)
        return lines;
    std::string all;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, tool)) > 0;)
        all.append(buffer, n);
    ::pclose(tool);
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

class RecordCommandsTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_backend->onMessageBox = [](const MessageBoxRecord&) { return IDOK; };
    }

    // Chooses `entry` in the window's system menu as a person does (a right click on the
    // window's background); whether the entry could be chosen.
    bool ChooseFromSystemMenu(const QString& entry)
    {
        bool enabled = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no system menu";
            for (QAction* action : menu->actions())
                if (action->text() == entry) {
                    enabled = action->isEnabled();
                    if (enabled)
                        menu->setActiveAction(action);
                }
            if (enabled)
                QTest::keyClick(menu, Qt::Key_Return);
            else
                QTest::keyClick(menu, Qt::Key_Escape);
        });
        const QPoint background(Control(IDC_RESULT_LIST)->geometry().right() + 3, 10);
        QContextMenuEvent click(QContextMenuEvent::Mouse, background, m_window->mapToGlobal(background));
        QApplication::sendEvent(m_window, &click);
        return enabled;
    }
    bool SaveRecord() { return ChooseFromSystemMenu(QStringLiteral("&Save Record...")); }
    void CompareWith(const std::string& record)
    {
        m_backend->onFileDialog = [record](const FileDialogRequest&) { return std::optional<CString>(record.c_str()); };
        ChooseFromSystemMenu(QStringLiteral("Co&mpare with Record..."));
        m_backend->onFileDialog = nullptr;
    }
    // Print Results to a recording device: the texts drawn, a line each.
    std::string PrintedTexts()
    {
        DeviceRecording printed;
        m_backend->onPrintDialog = [&](PRINTDLG& request) {
            request.hDC = new CRecordingDeviceContext(printed);
            return static_cast<INT_PTR>(IDOK);
        };
        QTest::mouseClick(Control(IDC_PRINT_RESULTS), Qt::LeftButton);
        m_backend->onPrintDialog = nullptr;
        std::string texts;
        for (const CString& text : printed.Texts())
            texts += std::string(text.View()) + "\n";
        return texts;
    }
    void Compute()
    {
        if (!m_dialog->m_bCrcUnknown)
            Click(IDC_CRC_UNKNOWN);
        QTest::mouseClick(Control(IDOK), Qt::LeftButton);
    }
};

TEST_F(RecordCommandsTest, ARecordSavedInTheWindowTellsWhichFilesChanged)
{
    const std::string disc = m_tree.MakeDir("disc");
    m_tree.Write("disc/a", "first");
    m_tree.Write("disc/sub/b", "second");
    m_tree.Write("disc/z", "third");
    Open();
    Select(disc);
    EXPECT_FALSE(SaveRecord()) << "offered before any run";
    Compute();

    // The Save As dialog proposes the directory's name beside it.
    const std::string record = m_tree.Path("disc.qvr");
    m_backend->onFileDialog = [&](const FileDialogRequest& request) {
        EXPECT_FALSE(request.bOpen);
        EXPECT_EQ(request.strFileName, "disc.qvr");
        EXPECT_EQ(request.strInitialDir, m_tree.Root().c_str());
        EXPECT_NE(request.flags & OFN_OVERWRITEPROMPT, 0u);
        return std::optional<CString>(record.c_str());
    };
    ASSERT_TRUE(SaveRecord());
    m_backend->onFileDialog = nullptr;
    ASSERT_TRUE(m_backend->m_messages.empty()) << m_backend->m_messages.front().text.GetString();
    // What the tool reads, and what it would have written itself (but for the date).
    const std::string saved = Contents(record);
    ASSERT_EQ(saved.rfind("Quenvik record 1\ndirectory: " + disc + "\ndate: ", 0), 0u) << saved;
    EXPECT_EQ(saved.substr(saved.find("\nfiles: ")), "\nfiles: 3\ncumulative: " +
                                                        ShownLines().back().substr(std::string("Actual Cumulative CRC = ").size()) +
                                                        "\n6D8E11A8 a\n49E0EE96 sub/b\nDBCDDF9B z\n");

    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> differences;
        const char* verdict;
    };
    const Case cases[] = {
        {"unchanged", [] {}, {}, "The tree equals the record."},
        {"one changed, one deleted, one added",
         [&] {
             m_tree.Write("disc/a", "First");
             std::filesystem::remove(m_tree.Path("disc/sub/b"));
             m_tree.Write("disc/new\nline", "");  // a name that could pass for two lines
         },
         {"changed: a", "new: \\new\\nline", "missing: sub/b"},
         "The tree differs from the record."},
    };
    for (const Case& c : cases) {
        c.change();
        CompareWith(record);
        const std::vector<std::string> shown = ShownLines();
        ASSERT_GE(shown.size(), c.differences.size() + 5) << c.name;
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<long>(c.differences.size())),
                  c.differences)
            << c.name;
        EXPECT_EQ(shown.back(), c.verdict) << c.name;
        // Line for line what the tool prints for the same record and tree.
        EXPECT_EQ(shown, ToolLines("--compare " + Quoted(record) + " " + Quoted(disc))) << c.name;
        // The screen reader hears the verdict.
        ASSERT_FALSE(m_backend->m_announcements.empty());
        EXPECT_EQ(m_backend->m_announcements.back().text, c.verdict) << c.name;
    }
    EXPECT_TRUE(m_backend->m_messages.empty());

    // Printed under a header that names the tree, the record's directory and the record's date.
    const std::string texts = PrintedTexts();
    const std::string date = saved.substr(saved.find("date: ") + 6, 20);
    EXPECT_NE(texts.find("compared with the record of " + disc + " made " + date), std::string::npos) << texts;
    EXPECT_NE(texts.find("\nchanged: a\n"), std::string::npos) << texts;
}

TEST_F(RecordCommandsTest, ARecordThatCannotBeUsedIsAMessageAndTheListStays)
{
    m_tree.Write("disc/a", "x");
    Open();
    Select(m_tree.Path("disc"));
    Compute();
    const std::vector<std::string> before = ShownLines();
    struct Case
    {
        const char* name;
        std::string contents;  // none: no file at all
        const char* says;
    };
    const Case cases[] = {
        {"a record out of form", "Quenvik record 1\ndirectory: relative/path\n", "line 2: expected \"directory: \""},
        {"not a record", "just text\n", "line 1: not a Quenvik record"},
        {"cut short", "Quenvik record 1\ndirectory: /x\ndate: 2026-12-16T05:40:12Z\nfiles: 2\ncumulative: 00000000\n",
         "line 6: the record ends after 0 of its 2 files"},
    };
    for (const Case& c : cases) {
        const std::string record = m_tree.Write(std::string("records/") + c.name + ".qvr", c.contents);
        m_backend->m_messages.clear();
        CompareWith(record);
        ASSERT_EQ(m_backend->m_messages.size(), 1u) << c.name;
        const std::string said(m_backend->m_messages[0].text.View());
        EXPECT_NE(said.find(record), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(m_backend->m_messages[0].type & MB_ICONSTOP, MB_ICONSTOP) << c.name;
        EXPECT_EQ(ShownLines(), before) << c.name;
    }
}

TEST_F(RecordCommandsTest, TheRealSaveDialogProposesTheNameAndWritesTheRecord)
{
    m_tree.Write("photos/a", "x");
    Open();
    Select(m_tree.Path("photos"));
    Compute();
    QString proposed;
    QTimer person;  // looks for the dialog as it comes up, and answers it once
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !proposed.isEmpty())
            return;
        proposed = dialog->selectedFiles().value(0);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("kept"));  // the extension comes from the dialog
        QTest::keyClick(name, Qt::Key_Return);
    });
    person.start(10);
    ASSERT_TRUE(SaveRecord());
    EXPECT_EQ(proposed.toStdString(), m_tree.Path("photos.qvr"));
    EXPECT_EQ(Contents(m_tree.Path("kept.qvr")).rfind("Quenvik record 1\n", 0), 0u);
}

TEST_F(RecordCommandsTest, APathHandedOverIsTakenOnlyWhileNoCommandGoesOn)
{
    const std::string disc = m_tree.MakeDir("disc");
    m_tree.Write("disc/a", "x");
    Open();
    const auto handOver = [this](std::string_view bytes, UINT_PTR kind = CVerifyDlg::kOpenPathData) {
        const COPYDATASTRUCT data{kind, static_cast<DWORD>(bytes.size()), bytes.data()};
        return m_dialog->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    };
    // Anything but an absolute path of the kind expected is not taken.
    EXPECT_EQ(handOver("disc"), 0);
    EXPECT_EQ(handOver(std::string(disc) + std::string("\0/etc", 5)), 0);
    EXPECT_EQ(handOver(disc, 7), 0);
    EXPECT_EQ(handOver(""), 0);

    // While a command goes on the path is refused, and the command goes on undisturbed.
    m_dialog->m_bBusy = true;
    EXPECT_EQ(handOver(disc), CVerifyDlg::kOpenRefusedBusy);
    m_dialog->m_bBusy = false;
    QApplication::processEvents();
    EXPECT_TRUE(m_dialog->m_strDirectory.IsEmpty());

    // Taken, it is opened once the message that brought it is done: a folder is selected.
    EXPECT_EQ(handOver(disc), CVerifyDlg::kOpenTaken);
    EXPECT_TRUE(m_dialog->m_strDirectory.IsEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_dialog->m_strDirectory == disc.c_str(); }));
    EXPECT_EQ(m_window->windowTitle().toStdString(), "Quenvik Calculation - " + disc);
    EXPECT_EQ(AfxGetApp()->GetProfileString("USERSETTINGS", "SAVEDPATH"), disc.c_str());

    // A record is compared with its own tree; a file of another kind is a message.
    Compute();
    m_backend->onFileDialog = [&](const FileDialogRequest&) { return std::optional<CString>(m_tree.Path("disc.qvr").c_str()); };
    ASSERT_TRUE(SaveRecord());
    m_backend->onFileDialog = nullptr;
    m_tree.Write("disc/a", "y");
    const std::string elsewhere = m_tree.MakeDir("elsewhere");
    m_dialog->m_strDirectory = elsewhere.c_str();
    EXPECT_EQ(handOver(m_tree.Path("disc.qvr")), CVerifyDlg::kOpenTaken);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ShownLines().empty() && ShownLines().back() == "The tree differs from the record."; }));
    EXPECT_EQ(ShownLines().front(), "changed: a");

    const std::string text = m_tree.Write("notes.txt", "hello\n");
    m_backend->m_messages.clear();
    EXPECT_EQ(handOver(text), CVerifyDlg::kOpenTaken);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_backend->m_messages.empty(); }));
    EXPECT_EQ(m_backend->m_messages[0].text, CString((text + " is neither a folder, a Quenvik record nor a checksum file.").c_str()));
}

// A checksum file of another tool, chosen in the same Open dialog, is checked below the selected
// directory with the lines quenvik-verify --check prints; the printed header names both.
TEST_F(RecordCommandsTest, AChecksumFileOfAnotherToolIsCheckedWithTheToolsLines)
{
    const std::string disc = m_tree.MakeDir("disc");
    m_tree.Write("disc/a", "first");
    m_tree.Write("disc/sub/b", "second");
    m_tree.Write("disc/c", "third");
    const std::string sums = m_tree.Path("SUMS");
    ASSERT_EQ(std::system(("cd " + Quoted(disc) + " && sha256sum a sub/b c > " + Quoted(sums)).c_str()), 0);
    m_tree.Write("disc/a", "First");
    std::filesystem::remove(m_tree.Path("disc/c"));
    Open();
    Select(disc);
    CompareWith(sums);
    const std::vector<std::string> shown = ShownLines();
    EXPECT_EQ(shown, (std::vector<std::string>{"changed: a", "missing: c", "3 files (SHA-256): 1 changed, 1 missing, 0 unreadable",
                                               "The files differ from the checksum file."}));
    EXPECT_EQ(shown, ToolLines("--check " + Quoted(sums) + " " + Quoted(disc)));
    EXPECT_TRUE(m_backend->m_messages.empty());

    const std::string texts = PrintedTexts();
    EXPECT_NE(texts.find(disc + ", checked against " + sums), std::string::npos) << texts;
}
