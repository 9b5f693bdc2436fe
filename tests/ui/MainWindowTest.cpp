// The main window on screen: its first state, the enabling rules, the dialog keys, the Compute
// run from the window and a file error in the middle of one.
#include "tests/ui/MainWindowFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using MainWindowTest = MainWindowFixture;

bool Checked(QWidget* button) { return qobject_cast<QAbstractButton*>(button)->isChecked(); }

TEST_F(MainWindowTest, FirstStartShowsTheTemplateStateWithTheFocusInTheField)
{
    Open();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Quenvik Calculation - "));
    EXPECT_TRUE(Checked(Control(IDC_WHOLE_DISK)));
    EXPECT_FALSE(Checked(Control(IDC_FILE_BY_FILE)));
    EXPECT_FALSE(Checked(Control(IDC_CRC_UNKNOWN)));
    for (UINT id : {IDC_EXPECTED_CRC, IDC_CRC_UNKNOWN, IDC_EXPECTED_LABEL})
        EXPECT_TRUE(Control(id)->isEnabled()) << id;
    EXPECT_FALSE(Control(IDC_PRINT_RESULTS)->isEnabled());
    EXPECT_TRUE(Control(IDC_RESULT_LIST)->isVisible());
    EXPECT_FALSE(Control(IDC_SORT_LIST)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Control(IDC_EXPECTED_CRC));
    EXPECT_EQ(m_dialog->m_hWnd->focus, State(IDC_EXPECTED_CRC));
    // The template's size, which the frame may grow from (minimise and maximise boxes too).
    EXPECT_EQ(m_window->size(), QSize(m_window->Units().X(411), m_window->Units().Y(190)));
    EXPECT_EQ(m_window->minimumSize(), m_window->size());
    EXPECT_TRUE(m_window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(m_window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(m_window->windowIcon().isNull());
}

TEST_F(MainWindowTest, ClicksFollowTheEnablingRules)
{
    struct Case
    {
        const char* name;
        std::vector<UINT> clicks;
        bool wholeDisk, ticked, fieldEnabled, boxAndLabelEnabled;
    };
    const Case cases[] = {
        {"tick CRC is Unknown", {IDC_CRC_UNKNOWN}, true, true, false, true},
        {"tick and untick", {IDC_CRC_UNKNOWN, IDC_CRC_UNKNOWN}, true, false, true, true},
        {"File by File", {IDC_FILE_BY_FILE}, false, false, false, false},
        {"ticked, File by File, Whole Disk", {IDC_CRC_UNKNOWN, IDC_FILE_BY_FILE, IDC_WHOLE_DISK}, true, true, false, true},
        {"unticked, File by File, Whole Disk", {IDC_FILE_BY_FILE, IDC_WHOLE_DISK}, true, false, true, true},
        {"Whole Disk twice stays selected", {IDC_WHOLE_DISK, IDC_WHOLE_DISK}, true, false, true, true},
    };
    for (const Case& c : cases) {
        Open();
        for (UINT id : c.clicks)
            Click(id);
        EXPECT_EQ(Checked(Control(IDC_WHOLE_DISK)), c.wholeDisk) << c.name;
        EXPECT_EQ(Checked(Control(IDC_FILE_BY_FILE)), !c.wholeDisk) << c.name;
        EXPECT_EQ(Checked(Control(IDC_CRC_UNKNOWN)), c.ticked) << c.name;
        EXPECT_EQ(m_dialog->m_bCrcUnknown, c.ticked ? TRUE : FALSE) << c.name;
        EXPECT_EQ(Control(IDC_EXPECTED_CRC)->isEnabled(), c.fieldEnabled) << c.name;
        EXPECT_EQ(Control(IDC_CRC_UNKNOWN)->isEnabled(), c.boxAndLabelEnabled) << c.name;
        EXPECT_EQ(Control(IDC_EXPECTED_LABEL)->isEnabled(), c.boxAndLabelEnabled) << c.name;
    }
}

TEST_F(MainWindowTest, TabWalksTheTabStopsInTemplateOrderAndArrowsWalkTheGroup)
{
    Open();
    // Print Results is disabled, the sorted list hidden; of the radio buttons, which have no tab
    // stop, the checked one is where Tab enters their group.
    const UINT order[] = {IDOK,           IDCANCEL,       IDC_RESULT_LIST, IDC_SELECT_DIRECTORY,
                          IDC_CRC_UNKNOWN, IDC_WHOLE_DISK, IDC_EXPECTED_CRC};
    for (UINT id : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Control(id)) << id;
        EXPECT_EQ(m_dialog->m_hWnd->focus, State(id)) << id;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control(IDC_CRC_UNKNOWN));

    // Down from the check box reaches the radio buttons of its group and selects them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), Control(IDC_WHOLE_DISK));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), Control(IDC_FILE_BY_FILE));
    EXPECT_TRUE(Checked(Control(IDC_FILE_BY_FILE)));
    EXPECT_FALSE(Checked(Control(IDC_WHOLE_DISK)));
    EXPECT_FALSE(Control(IDC_EXPECTED_CRC)->isEnabled());  // File by File's rule ran
    // The check box is disabled now: Down goes round the group to Whole Disk.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(Checked(Control(IDC_WHOLE_DISK)));
    EXPECT_TRUE(Control(IDC_EXPECTED_CRC)->isEnabled());
}

// With File by File chosen the check box, the only tab stop of the group, is greyed: the checked
// mode button is still reached by Tab (and Shift+Tab), so the keyboard alone gets back to Whole
// Disk, whether "CRC is Unknown" is ticked or not.
TEST_F(MainWindowTest, TheKeyboardAloneGoesBetweenTheModesInEveryState)
{
    for (const bool ticked : {false, true}) {
        Open();
        if (ticked)
            Click(IDC_CRC_UNKNOWN);
        Click(IDC_FILE_BY_FILE);
        ASSERT_FALSE(Control(IDC_CRC_UNKNOWN)->isEnabled());
        for (const bool backwards : {false, true}) {
            // Round from Compute CRC, one way or the other, until a mode button has the focus.
            m_dialog->GetDlgItem(IDOK)->SetFocus();
            int presses = 0;
            while (QApplication::focusWidget() != Control(IDC_FILE_BY_FILE) && ++presses < 20)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_EQ(QApplication::focusWidget(), Control(IDC_FILE_BY_FILE)) << ticked << backwards;
        }
        // Up walks the group to Whole Disk, whose rule gives the check box back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_TRUE(Checked(Control(IDC_WHOLE_DISK))) << ticked;
        EXPECT_TRUE(Control(IDC_CRC_UNKNOWN)->isEnabled()) << ticked;
        EXPECT_EQ(Control(IDC_EXPECTED_CRC)->isEnabled(), !ticked) << ticked;
        EXPECT_EQ(QApplication::focusWidget(), Control(IDC_WHOLE_DISK)) << ticked;
        // And back to File by File by the keyboard, from the field's side of the round.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_TRUE(Checked(Control(IDC_FILE_BY_FILE))) << ticked;
    }
}

TEST_F(MainWindowTest, FocusSetByTheProgramAndByAClickMeet)
{
    Open();
    m_dialog->GetDlgItem(IDC_SELECT_DIRECTORY)->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), Control(IDC_SELECT_DIRECTORY));
    // The focused push button takes the default look from Compute CRC.
    EXPECT_TRUE(qobject_cast<QPushButton*>(Control(IDC_SELECT_DIRECTORY))->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton*>(Control(IDOK))->isDefault());

    QTest::mouseClick(ResultView()->viewport(), Qt::LeftButton);
    EXPECT_EQ(m_dialog->m_hWnd->focus, State(IDC_RESULT_LIST));
    EXPECT_TRUE(qobject_cast<QPushButton*>(Control(IDOK))->isDefault());
}

TEST_F(MainWindowTest, ComputeRunFromTheWindowShowsLinesAndSummary)
{
    m_tree.Write("a.txt", "12345");
    m_tree.Write("sub/b.txt", "6789");  // together "123456789": CRC-32/JAMCRC 340BC6D9
    Open();
    Select(m_tree.Root());
    TypeIntoField("340bc6d9");
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);

    const std::vector<std::string> expected = {
        "/a.txt",
        "/sub/b.txt",
        std::string(50, '-'),
        "Total Files = 2",
        "Actual Cumulative CRC = 340BC6D9",
        "Expected Cumulative CRC = 340BC6D9",
        "Cumulative CRC Matches!",
    };
    EXPECT_EQ(ShownLines(), expected);
    EXPECT_EQ(Field()->text(), QStringLiteral("340BC6D9"));
    EXPECT_TRUE(Control(IDC_PRINT_RESULTS)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Control(IDOK));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the wait cursor ended
}

TEST_F(MainWindowTest, EnterInTheFieldOrTheListComputesAndLeavesTheDialogOpen)
{
    m_tree.Write("one.bin", "x");
    Open();
    Select(m_tree.Root());
    Click(IDC_FILE_BY_FILE);

    QTest::mouseClick(ResultView()->viewport(), Qt::LeftButton);
    QTest::keyClick(ResultView(), Qt::Key_Return);
    EXPECT_EQ(ShownLines().size(), 3u);
    EXPECT_FALSE(m_dialog->IsEnded());

    Click(IDC_WHOLE_DISK);
    TypeIntoField("00000000");
    QTest::keyClick(Field(), Qt::Key_Enter);
    ASSERT_FALSE(ShownLines().empty());
    EXPECT_EQ(ShownLines().back(), "------>>> CUMULATIVE CRC FAILS TO MATCH <<<-------");
    EXPECT_FALSE(m_dialog->IsEnded());
}

TEST_F(MainWindowTest, ShortExpectedCrcShowsTheExclamationBoxAndChangesNothingElse)
{
    m_tree.Write("a", "a");
    Open();
    Select(m_tree.Root());
    TypeIntoField("abc1234");
    MessageBoxWatcher watcher;
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);

    ASSERT_EQ(watcher.SeenBoxes().size(), 1u);
    const auto& box = watcher.SeenBoxes()[0];
    EXPECT_EQ(box.text, QStringLiteral("You must first enter an 8-digit expected CRC."));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.title, QString::fromUtf8(AfxGetAppName()));
    EXPECT_EQ(Field()->text(), QStringLiteral("ABC1234"));
    EXPECT_TRUE(ShownLines().empty());
    EXPECT_FALSE(Control(IDC_PRINT_RESULTS)->isEnabled());
}

TEST_F(MainWindowTest, LockedFileShowsTheStopBoxAndTheDialogGoesOn)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        m_tree.Write(name, name);
    // Another open description of the third file holds an exclusive lock.
    const int holder = ::open(m_tree.Path("c").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    Open();
    Select(m_tree.Root());
    Click(IDC_CRC_UNKNOWN);
    {
        MessageBoxWatcher watcher;
        QTest::mouseClick(Control(IDOK), Qt::LeftButton);
        ASSERT_EQ(watcher.SeenBoxes().size(), 1u);
        const auto& box = watcher.SeenBoxes()[0];
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.text, QString::fromStdString("A sharing violation occurred while accessing " + m_tree.Path("c") + "."));
        EXPECT_EQ(box.title, QString::fromUtf8(AfxGetAppName()));
    }
    // The lines before it stay, with one that says where the run stopped; that list prints.
    EXPECT_EQ(ShownLines(), (std::vector<std::string>{"/a", "/b", "The run stopped at /c: A sharing violation occurred "
                                                                  "while accessing " + m_tree.Path("c") + "."}));
    EXPECT_TRUE(Control(IDC_PRINT_RESULTS)->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));  // back from the message box
    EXPECT_EQ(QApplication::focusWidget(), Control(IDOK));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Still usable: with the lock gone the same button runs to the end.
    ::close(holder);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(ShownLines().size(), 8u);
    EXPECT_TRUE(Control(IDC_PRINT_RESULTS)->isEnabled());
}

TEST_F(MainWindowTest, MnemonicsClickTheirButtons)
{
    Open();
    m_backend->onBrowseForFolder = [this](FolderBrowserSession&) { return std::optional<CString>(m_tree.Root().c_str()); };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(m_window->windowTitle(), QString::fromStdString("Quenvik Calculation - " + m_tree.Root()));
    EXPECT_EQ(m_dialog->m_strDirectory, m_tree.Root().c_str());
    EXPECT_EQ(QApplication::focusWidget(), Control(IDOK));

    m_tree.Write("x", "");
    Click(IDC_CRC_UNKNOWN);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    ASSERT_FALSE(ShownLines().empty());
    EXPECT_EQ(ShownLines().back(), "Actual Cumulative CRC = FFFFFFFF");
}

// Records the system commands the dialog gets before the program's own handling.
class SystemCommandRecorder : public CVerifyDlg
{
public:
    std::vector<UINT> m_commands;

protected:
    void OnSysCommandRecorded(UINT nID, LPARAM lParam)
    {
        m_commands.push_back(nID);
        OnSysCommand(nID, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SystemCommandRecorder, CVerifyDlg)
{WM_SYSCOMMAND, 0, 0, 0, AfxSig_vwl,
 AfxHandler{.pfn_vwl = static_cast<void (CCmdTarget::*)(UINT, LPARAM)>(&ThisClass::OnSysCommandRecorded)}},
END_MESSAGE_MAP()

// Runs the dialog modally while `person` acts on its window; the modal result.
INT_PTR RunModally(CDialog& dialog, std::function<void(QtDialogWindow&)> person)
{
    QTimer::singleShot(0, [&dialog, person] {
        QtDialogWindow* window = CQtBackend::WindowOf(dialog.m_hWnd);
        if (!QTest::qWaitForWindowActive(window))
            ADD_FAILURE() << "the dialog did not become active";
        person(*window);
    });
    return dialog.DoModal();
}

TEST_F(MainWindowTest, EscapeExitAndTheCloseCommandsEndTheModalRun)
{
    struct Case
    {
        const char* name;
        std::function<void(QtDialogWindow&)> person;
        bool throughSystemCommand;
    };
    const Case cases[] = {
        {"Escape", [](QtDialogWindow&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, false},
        {"Exit clicked", [](QtDialogWindow& w) { QTest::mouseClick(w.ControlWidget(IDCANCEL), Qt::LeftButton); }, false},
        {"Alt+X", [](QtDialogWindow&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier); }, false},
        {"close box", [](QtDialogWindow& w) { w.close(); }, true},
        {"Alt+F4", [](QtDialogWindow&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::AltModifier); }, true},
        {"system menu Close",
         [](QtDialogWindow&) {
             QTimer::singleShot(0, [] {
                 auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                 ASSERT_NE(menu, nullptr) << "no system menu";
                 menu->setActiveAction(menu->actions().front());
                 QTest::keyClick(menu, Qt::Key_Return);
             });
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::AltModifier);
         },
         true},
    };
    for (const Case& c : cases) {
        SystemCommandRecorder dialog;
        EXPECT_EQ(RunModally(dialog, c.person), IDCANCEL) << c.name;
        EXPECT_EQ(dialog.m_commands, c.throughSystemCommand ? std::vector<UINT>{SC_CLOSE} : std::vector<UINT>{})
            << c.name;
    }
}

TEST_F(MainWindowTest, SystemMenuShowsCloseAndTheProgramsEntries)
{
    Open();
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr) << "no system menu";
        // The name, then the shortcut the menu shows after it; an assistive tool reads the
        // name alone, with no tab in it, and the menu by its name.
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(popup);
        EXPECT_EQ(menu->text(QAccessible::Name), QStringLiteral("Window Menu"));
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface* entry = menu->child(i);
            EXPECT_FALSE(entry->text(QAccessible::Name).contains(QLatin1Char('\t')));
            if (entry->text(QAccessible::Name) == QStringLiteral("Copy Results")) {
                EXPECT_EQ(entry->text(QAccessible::Accelerator), QStringLiteral("Ctrl+C"));
            }
        }
        for (const QAction* action : popup->actions()) {
            EXPECT_FALSE(action->text().contains(QLatin1Char('\t'))) << action->text().toStdString();
            const QString keys = action->shortcut().toString(QKeySequence::PortableText);
            shown << (action->isSeparator() ? QStringLiteral("-")
                      : keys.isEmpty()      ? action->text()
                                            : action->text() + QLatin1Char('\t') + keys);
        }
        QTest::keyClick(popup, Qt::Key_Escape);
    });
    // A right click on the dialog's background, between the list and the buttons.
    const QPoint background(Control(IDC_RESULT_LIST)->geometry().right() + 3, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, background, m_window->mapToGlobal(background));
    QApplication::sendEvent(m_window, &click);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("&Close\tAlt+F4"), QStringLiteral("-"),
                                  QStringLiteral("Copy &Results\tCtrl+C"), QStringLiteral("&Save Record..."),
                                  QStringLiteral("Save C&hecksums..."), QStringLiteral("Co&mpare with Record..."),
                                  QStringLiteral("-"),
                                  QStringLiteral("&About Quenvik...")}));
    EXPECT_FALSE(m_dialog->IsEnded());
}

TEST_F(MainWindowTest, ResizedLargerTheListGrowsAndTheOthersKeepTheirDistanceToTheirEdges)
{
    Open();
    const QSize start = m_window->size();
    std::map<UINT, QRect> before;
    for (UINT id : std::initializer_list<UINT>{IDC_RESULT_LIST, IDC_SELECT_DIRECTORY, IDC_PRINT_RESULTS, IDCANCEL, IDOK, IDC_EXPECTED_CRC,
                    IDC_EXPECTED_LABEL, IDC_CRC_UNKNOWN, IDC_WHOLE_DISK, IDC_FILE_BY_FILE})
        before[id] = Control(id)->geometry();
    const int dx = 200, dy = 120;
    m_window->resize(start + QSize(dx, dy));
    ASSERT_EQ(m_window->size(), start + QSize(dx, dy));

    EXPECT_EQ(Control(IDC_RESULT_LIST)->geometry(), before[IDC_RESULT_LIST].adjusted(0, 0, dx, dy));
    for (UINT id : {IDC_SELECT_DIRECTORY, IDC_PRINT_RESULTS})  // right
        EXPECT_EQ(Control(id)->geometry(), before[id].translated(dx, 0)) << id;
    EXPECT_EQ(Control(IDCANCEL)->geometry(), before[IDCANCEL].translated(dx, dy));
    for (UINT id : std::initializer_list<UINT>{IDOK, IDC_EXPECTED_CRC, IDC_EXPECTED_LABEL, IDC_CRC_UNKNOWN, IDC_WHOLE_DISK, IDC_FILE_BY_FILE})
        EXPECT_EQ(Control(id)->geometry(), before[id].translated(0, dy)) << id;  // down
    EXPECT_EQ(m_dialog->m_hWnd->clientWidth, start.width() + dx);

    // Never smaller than the template; back at its size, everything is where it began.
    m_window->resize(start - QSize(100, 50));
    EXPECT_EQ(m_window->size(), start);
    for (const auto& [id, rect] : before)
        EXPECT_EQ(Control(id)->geometry(), rect) << id;
}

TEST_F(MainWindowTest, MinimisingIsSeenByTheProgram)
{
    Open();
    m_window->showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_dialog->IsIconic() != FALSE; }));
    m_window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_dialog->IsIconic() == FALSE; }));
}

}  // namespace
