// Save Record and Compare with Record in the window (real widgets, offscreen): the record the
// window saves is the one the tool reads, a compare lists exactly the files that changed with
// the same lines as quenvik-verify --compare, a record that cannot be used changes nothing, and
// a path handed over by a later start is taken only while no command goes on.
#include "tests/support/RecordingDeviceContext.h"
#include "tests/ui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMenu>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    // The printed texts as one, without the line breaks: a header too long for one line goes on
    // below, wherever the path's length puts the break.
    std::string PrintedRun()
    {
        std::string texts = PrintedTexts();
        std::erase(texts, '\n');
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
    EXPECT_NE(PrintedRun().find("compared with the record of " + disc + " made " + date), std::string::npos) << texts;
    EXPECT_NE(texts.find("\nchanged: a\n"), std::string::npos) << texts;
}

// The window's compare equals the tool's over both record versions: a version-2 record is compared
// by its hash too, so only it sees a change that keeps the CRC; a compare whose files differ never
// says that the cumulative value matches, even where it is the record's.
TEST_F(RecordCommandsTest, TheWindowComparesAsTheToolDoesWithBothRecordVersions)
{
    const std::string disc = m_tree.Path("disc");
    const auto makeTree = [&] {
        std::filesystem::remove_all(disc);
        m_tree.Write("disc/a", "plumless");  // "buckeroo" has the same CRC
        m_tree.Write("disc/sub/b", "second");
        m_tree.Write("disc/z", "third");
    };
    makeTree();
    const std::string v1 = m_tree.Path("v1.qvr"), v2 = m_tree.Path("v2.qvr");
    ASSERT_FALSE(ToolLines("--save " + Quoted(v1) + " " + Quoted(disc)).empty());
    ASSERT_FALSE(ToolLines("--save " + Quoted(v2) + " --hash sha256 " + Quoted(disc)).empty());
    Open();
    Select(disc);

    const char* const differs = "The tree differs from the record.";
    const char* const equals = "The tree equals the record.";
    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> v1Differences, v2Differences;
        const char* v1Verdict;
        const char* v2Verdict;
    };
    const Case cases[] = {
        {"unchanged", [] {}, {}, {}, equals, equals},
        {"changed, missing and new",
         [&] {
             m_tree.Write("disc/a", "First");
             std::filesystem::remove(m_tree.Path("disc/sub/b"));
             m_tree.Write("disc/c", "new");
         },
         {"changed: a", "new: c", "missing: sub/b"}, {"changed: a", "new: c", "missing: sub/b"}, differs, differs},
        {"a change that keeps the CRC", [&] { m_tree.Write("disc/a", "buckeroo"); }, {}, {"changed: a"}, equals, differs},
        {"a file moved in place", [&] { std::filesystem::rename(m_tree.Path("disc/a"), m_tree.Path("disc/a2")); },
         {"missing: a", "new: a2"}, {"missing: a", "new: a2"}, differs, differs},
        {"an empty file added", [&] { m_tree.Write("disc/empty", ""); }, {"new: empty"}, {"new: empty"}, differs, differs},
    };
    for (const Case& c : cases)
        for (const bool second : {false, true}) {
            const std::string& record = second ? v2 : v1;
            const std::vector<std::string>& differences = second ? c.v2Differences : c.v1Differences;
            const std::string verdict = second ? c.v2Verdict : c.v1Verdict;
            const std::string name = std::string(c.name) + (second ? ", version 2" : ", version 1");
            makeTree();
            c.change();
            CompareWith(record);
            const std::vector<std::string> shown = ShownLines();
            ASSERT_GE(shown.size(), differences.size() + 4) << name;
            EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<long>(differences.size())),
                      differences)
                << name;
            EXPECT_EQ(shown.back(), verdict) << name;
            EXPECT_EQ(shown, ToolLines("--compare " + Quoted(record) + " " + Quoted(disc))) << name;
            if (verdict == differs) {
                EXPECT_EQ(std::count(shown.begin(), shown.end(), "Cumulative CRC Matches!"), 0) << name;
            }
        }
    EXPECT_TRUE(m_backend->m_messages.empty());

    // With a directory selected, a record is compared with that directory, not the record's own:
    // a changed copy shows its change, the printed header names the copy, and Save Record then
    // saves that compare's run, of the record's version.
    makeTree();
    const std::string copy = m_tree.Path("copy");
    std::filesystem::copy(disc, copy, std::filesystem::copy_options::recursive);
    m_tree.Write("copy/z", "Third");
    Select(copy);
    CompareWith(v2);
    EXPECT_EQ(ShownLines().front(), "changed: z");
    EXPECT_EQ(ShownLines().back(), differs);
    EXPECT_NE(PrintedRun().find("CRC for " + copy + ", compared with the record of " + disc + " made "), std::string::npos);
    const std::string saved = m_tree.Path("copy.qvr"), byTool = m_tree.Path("copy-by-tool.qvr");
    m_backend->onFileDialog = [&](const FileDialogRequest&) { return std::optional<CString>(saved.c_str()); };
    ASSERT_TRUE(SaveRecord());
    m_backend->onFileDialog = nullptr;
    ASSERT_FALSE(ToolLines("--save " + Quoted(byTool) + " --hash sha256 " + Quoted(copy)).empty());
    const std::string ours = Contents(saved), theirs = Contents(byTool);
    EXPECT_EQ(ours.rfind("Quenvik record 2\ndirectory: " + copy + "\n", 0), 0u) << ours;
    ASSERT_NE(theirs.find("\nfiles: "), std::string::npos);
    EXPECT_EQ(ours.substr(ours.find("\nfiles: ")), theirs.substr(theirs.find("\nfiles: ")));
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

    // The second file type: the record with each file's SHA-256.
    bool answered = false;
    QObject::disconnect(&person, nullptr, nullptr, nullptr);
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        answered = true;
        ASSERT_EQ(dialog->nameFilters().size(), 3);
        EXPECT_EQ(dialog->selectedNameFilter(), dialog->nameFilters()[0]);
        dialog->selectNameFilter(dialog->nameFilters()[1]);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("hashed"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(SaveRecord());
    EXPECT_EQ(Contents(m_tree.Path("hashed.qvr")).rfind("Quenvik record 2\n", 0), 0u);
}

// Saving says so below the buttons, where a run's progress is shown; a record inside the tree
// it records (which the next compare would list as new) is saved only when the person says so.
TEST_F(RecordCommandsTest, SavingSaysSoBelowTheButtonsAndAsksBeforeSavingInsideTheTree)
{
    const std::string disc = m_tree.MakeDir("disc");
    m_tree.Write("disc/a", "first");
    Open();
    Select(disc);
    Compute();
    struct Case
    {
        const char* name;
        std::string record;
        int answer;  // to the question, if one is asked
        bool asked, saved;
    };
    const Case cases[] = {
        {"beside the tree", m_tree.Path("disc.qvr"), IDYES, false, true},
        {"inside, the person says no", m_tree.Path("disc/inside.qvr"), IDNO, true, false},
        {"inside a folder of the tree, the person says yes", m_tree.Path("disc/sub/../inside.qvr"), IDYES, true, true},
    };
    for (const Case& c : cases) {
        m_backend->m_messages.clear();
        State(IDC_PROGRESS)->text.Empty();
        m_backend->onMessageBox = [&c](const MessageBoxRecord&) { return c.answer; };
        m_backend->onFileDialog = [&c](const FileDialogRequest&) { return std::optional<CString>(c.record.c_str()); };
        std::filesystem::create_directories(m_tree.Path("disc/sub"));
        ASSERT_TRUE(SaveRecord()) << c.name;
        m_backend->onFileDialog = nullptr;
        ASSERT_EQ(m_backend->m_messages.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            const MessageBoxRecord& question = m_backend->m_messages[0];
            EXPECT_EQ(question.type & MB_TYPEMASK, MB_YESNO) << c.name;
            EXPECT_EQ(question.type & MB_DEFMASK, MB_DEFBUTTON2) << c.name;  // No, unless chosen
            EXPECT_NE(std::string(question.text.View()).find("lies inside the tree it records, " + disc + ":"),
                      std::string::npos)
                << question.text.GetString();
        }
        EXPECT_EQ(std::filesystem::exists(c.record), c.saved) << c.name;
        const std::string name = std::filesystem::path(c.record).filename();
        const std::string folder = std::filesystem::path(c.record).parent_path();
        EXPECT_EQ(std::string(State(IDC_PROGRESS)->text.View()), c.saved ? "Record saved: " + name + "\nin " + folder : "")
            << c.name;
        std::filesystem::remove_all(m_tree.Path("disc/sub"));
    }
}

// The second file type of the Save dialog is a record with each file's SHA-256 (version 2):
// the run shown made none, so the files are read again for it, the values of that one reading
// going into the record, which the tool then finds equal to the tree. A tree changed since the
// run is saved as it is read now, and a message says so; a stop saves nothing.
TEST_F(RecordCommandsTest, TheSha256RecordReadsTheFilesAgainAndTheToolFindsTheTreeEqual)
{
    const std::string disc = m_tree.MakeDir("disc");
    m_tree.Write("disc/a", "first");
    m_tree.Write("disc/sub/b", "second");
    Open();
    Select(disc);
    Compute();
    const std::vector<std::string> shown = ShownLines();
    const std::string record = m_tree.Path("disc.qvr");
    auto saveWithHash = [&](const std::function<void()>& meanwhile = [] {}) {
        m_backend->onFileDialog = [&](FileDialogRequest& request) {
            EXPECT_EQ(request.nFilterIndex, 1);  // the plain record is offered first
            request.nFilterIndex = 2;
            meanwhile();
            return std::optional<CString>(record.c_str());
        };
        ASSERT_TRUE(SaveRecord());
        m_backend->onFileDialog = nullptr;
    };

    saveWithHash();
    EXPECT_TRUE(m_backend->m_messages.empty());
    const std::string saved = Contents(record);
    ASSERT_EQ(saved.rfind("Quenvik record 2\ndirectory: " + disc + "\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("\nhash: sha256\n"), std::string::npos) << saved;
    // sha256("first")
    EXPECT_NE(saved.find(" a7937b64b8caa58f03721bb6bacf5c78cb235febe0e70b1b84cd99541461a08e a\n"), std::string::npos)
        << saved;
    EXPECT_EQ(ToolLines("--compare " + Quoted(record)).back(), "The tree equals the record.");
    EXPECT_EQ(std::string(State(IDC_PROGRESS)->text.View()), "Record saved: disc.qvr\nin " + m_tree.Root());
    EXPECT_EQ(ShownLines(), shown);  // the list is the run's, as before
    EXPECT_EQ(qobject_cast<QAbstractButton*>(Control(IDOK))->text(), QStringLiteral("&Compute CRC"));

    // Changed between the run and the saving: the record is of the tree as read for it.
    saveWithHash([&] { m_tree.Write("disc/a", "First"); });
    ASSERT_EQ(m_backend->m_messages.size(), 1u);
    EXPECT_NE(std::string(m_backend->m_messages[0].text.View()).find("no longer as the list shows it"), std::string::npos);
    EXPECT_EQ(ToolLines("--compare " + Quoted(record)).back(), "The tree equals the record.");
    EXPECT_NE(Contents(record), saved);

    // Stopped while the files are read again: nothing saved, and the corner says why.
    std::filesystem::remove(record);
    m_backend->m_messages.clear();
    m_backend->SetDisplayUpdateInterval(0);
    std::filesystem::resize_file(m_tree.Write("disc/big", ""), 64 << 20);  // many chunks to stop in
    saveWithHash([this] {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            m_window->windowHandle(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    });
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_EQ(std::string(State(IDC_PROGRESS)->text.View()), "Record not saved:\nreading the files again was stopped.");
    EXPECT_TRUE(m_backend->m_messages.empty());
    EXPECT_FALSE(m_dialog->IsEnded());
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

// Save Checksums writes, for the kept run's tree, the checksum file of the hash its file type
// names, in the form of that hash's tool: the tool's -c (where installed) and quenvik-verify
// --check find it clean. It is offered only once a run is kept, and never replaces a file of
// the tree.
TEST_F(RecordCommandsTest, SaveChecksumsWritesTheFileThatTheHashsToolChecks)
{
    const std::string disc = m_tree.MakeDir("disc");
    m_tree.Write("disc/a", "first");
    m_tree.Write("disc/sub/two\nlines", "second");
    Open();
    Select(disc);
    const auto saveChecksums = [&](const std::string& path, int type) {
        m_backend->onFileDialog = [&](FileDialogRequest& request) {
            EXPECT_EQ(request.nFilterIndex, 1);  // SHA-256 is offered first
            request.nFilterIndex = type;
            return std::optional<CString>(path.c_str());
        };
        const bool chosen = ChooseFromSystemMenu(QStringLiteral("Save C&hecksums..."));
        m_backend->onFileDialog = nullptr;
        return chosen;
    };
    EXPECT_FALSE(saveChecksums(m_tree.Path("none.sha256"), 1));  // grayed before a run
    Compute();
    const struct { int type; const char* name; const char* tool; } types[] = {
        {1, "disc.sha256", "sha256sum"}, {3, "disc.b2", "b2sum"}, {4, "disc.xxh128", "xxhsum"}};
    for (const auto& t : types) {
        m_backend->m_messages.clear();
        const std::string path = m_tree.Path(t.name);
        ASSERT_TRUE(saveChecksums(path, t.type)) << t.name;
        EXPECT_EQ(std::string(State(IDC_PROGRESS)->text.View()), std::string("Checksums saved: ") + t.name + "\nin " + m_tree.Root());
        EXPECT_EQ(ToolLines("--check " + Quoted(path) + " " + Quoted(disc)).back(), "The files match the checksum file.") << t.name;
        if (std::system((std::string("command -v ") + t.tool + " >/dev/null").c_str()) == 0) {
            EXPECT_EQ(std::system(("cd " + Quoted(disc) + " && " + t.tool + " -c --strict " + Quoted(path) + " >/dev/null").c_str()), 0)
                << t.name;
        }
        // xxhsum reads no escapes: the name with a line break is left out, and a message says so.
        EXPECT_EQ(m_backend->m_messages.size(), std::string(t.tool) == "xxhsum" ? 1u : 0u) << t.name;
    }
    m_backend->m_messages.clear();
    ASSERT_TRUE(saveChecksums(disc + "/a", 1));
    ASSERT_EQ(m_backend->m_messages.size(), 1u);
    EXPECT_NE(std::string(m_backend->m_messages[0].text.View()).find("it is a file of the tree being read"), std::string::npos);
    EXPECT_EQ(Contents(disc + "/a"), "first");
}

// A checksum file of another tool, chosen in the same Open dialog, is checked below the selected
// directory with the lines quenvik-verify --check prints; the printed header names both.
TEST_F(RecordCommandsTest, AChecksumFileOfAnotherToolIsCheckedWithTheToolsLines)
{
    const std::string disc = m_tree.MakeDir("disc");
    m_tree.Write("disc/a", "first");
    m_tree.Write("disc/sub/b", "second");
    m_tree.Write("disc/c", "third");
    const std::string sums = m_tree.Path("SHA256SUMS");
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

    const std::string texts = PrintedRun();
    EXPECT_NE(texts.find(disc + ", checked against " + sums), std::string::npos) << texts;
}
