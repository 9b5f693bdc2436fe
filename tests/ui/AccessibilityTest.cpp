// The main window as assistive tools (screen readers) see it through Qt's accessibility
// interfaces: roles, names and label relations, the Toggle action reaching the program, the
// program's own check marks not echoing back, and the verdict announced at the end of a run.
#include "tests/ui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>

namespace {

// What assistive tools were told while it lives: every notification that appeared. Qt tells
// the accessibility bus of a widget that appears together with its show event; without a bus
// (offscreen) the show event is what can be seen.
class AnnouncementListener : public QObject
{
public:
    AnnouncementListener() { qApp->installEventFilter(this); }
    ~AnnouncementListener() override { qApp->removeEventFilter(this); }
    const std::vector<std::string>& Heard() const { return m_heard; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(watched);
                iface && iface->role() == QAccessible::Notification)
                m_heard.push_back(iface->text(QAccessible::Name).toStdString());
        return false;
    }

private:
    std::vector<std::string> m_heard;
};

class AccessibilityTest : public MainWindowFixture
{
protected:
    QAccessibleInterface* Accessible(QObject* object) const { return QAccessible::queryAccessibleInterface(object); }
    QAccessibleInterface* Accessible(UINT id) const { return Accessible(Control(id)); }

    // What a screen reader's Toggle command does; the request is answered before the program
    // hears of it, as over the accessibility bus.
    void Toggle(UINT id)
    {
        QAccessibleActionInterface* actions = Accessible(id)->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCoreApplication::processEvents();
    }
    bool Checked(UINT id) const { return qobject_cast<QAbstractButton*>(Control(id))->isChecked(); }

    std::vector<QString> ChildNames(QAccessibleInterface* parent, QAccessible::Role role) const
    {
        std::vector<QString> names;
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->role() == role)
                names.push_back(parent->child(i)->text(QAccessible::Name));
        return names;
    }
};

TEST_F(AccessibilityTest, WindowAndControlsHaveRolesNamesAndLabels)
{
    Open();
    QAccessibleInterface* window = Accessible(m_window);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Quenvik Calculation - "));
    m_dialog->SetWindowText("Quenvik Calculation - /media/disc");
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Quenvik Calculation - /media/disc"));

    // The hidden sorted list is no part of the window; the result list is named.
    for (int i = 0; i < window->childCount(); ++i) {
        EXPECT_NE(window->child(i)->object(), Control(IDC_SORT_LIST));
        EXPECT_EQ(window->indexOfChild(window->child(i)), i);
    }
    EXPECT_EQ(window->indexOfChild(Accessible(IDC_SORT_LIST)), -1);
    EXPECT_EQ(ChildNames(window, QAccessible::List), std::vector<QString>{QStringLiteral("Results")});

    // The hex field is named by the text left of it, which is linked as its label.
    QAccessibleInterface* field = Accessible(IDC_EXPECTED_CRC);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Expected CRC"));
    const auto labels = field->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->object(), Control(IDC_EXPECTED_LABEL));

    EXPECT_EQ(Accessible(IDC_CRC_UNKNOWN)->role(), QAccessible::CheckBox);
    EXPECT_EQ(ChildNames(window, QAccessible::RadioButton),
              (std::vector<QString>{QStringLiteral("Whole Disk"), QStringLiteral("File by File")}));
    auto* wholeDisk = qobject_cast<QAbstractButton*>(Control(IDC_WHOLE_DISK));
    ASSERT_NE(wholeDisk->group(), nullptr);
    EXPECT_EQ(wholeDisk->group(), qobject_cast<QAbstractButton*>(Control(IDC_FILE_BY_FILE))->group());
}

TEST_F(AccessibilityTest, ToggleActionReachesTheProgramAsOneClick)
{
    struct Case
    {
        const char* name;
        std::vector<UINT> toggles;
        bool wholeDisk, ticked, fieldEnabled, boxEnabled;
    };
    // A click handed on twice would untick the box again; a radio button's mark is the
    // program's (the selected one stays selected, the other is cleared).
    const Case cases[] = {
        {"tick CRC is Unknown", {IDC_CRC_UNKNOWN}, true, true, false, true},
        {"tick and untick", {IDC_CRC_UNKNOWN, IDC_CRC_UNKNOWN}, true, false, true, true},
        {"File by File", {IDC_FILE_BY_FILE}, false, false, false, false},
        {"File by File, then Whole Disk", {IDC_FILE_BY_FILE, IDC_WHOLE_DISK}, true, false, true, true},
        {"the selected Whole Disk", {IDC_WHOLE_DISK}, true, false, true, true},
        {"ticked, File by File twice", {IDC_CRC_UNKNOWN, IDC_FILE_BY_FILE, IDC_FILE_BY_FILE}, false, true, false, false},
    };
    for (const Case& c : cases) {
        Open();
        for (UINT id : c.toggles)
            Toggle(id);
        EXPECT_EQ(Checked(IDC_WHOLE_DISK), c.wholeDisk) << c.name;
        EXPECT_EQ(Checked(IDC_FILE_BY_FILE), !c.wholeDisk) << c.name;
        EXPECT_EQ(m_dialog->IsDlgButtonChecked(IDC_WHOLE_DISK), c.wholeDisk ? 1u : 0u) << c.name;
        EXPECT_EQ(Checked(IDC_CRC_UNKNOWN), c.ticked) << c.name;
        EXPECT_EQ(m_dialog->m_bCrcUnknown, c.ticked ? TRUE : FALSE) << c.name;
        EXPECT_EQ(Control(IDC_EXPECTED_CRC)->isEnabled(), c.fieldEnabled) << c.name;
        EXPECT_EQ(Control(IDC_CRC_UNKNOWN)->isEnabled(), c.boxEnabled) << c.name;
    }
}

TEST_F(AccessibilityTest, ProgramsOwnMarksAndBusyDialogsHandNoClickOn)
{
    Open();
    // The program sets marks without its click handlers running (they would grey the field).
    m_dialog->CheckDlgButton(IDC_CRC_UNKNOWN, BST_CHECKED);
    m_dialog->CheckRadioButton(IDC_WHOLE_DISK, IDC_FILE_BY_FILE, IDC_FILE_BY_FILE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Checked(IDC_CRC_UNKNOWN));
    EXPECT_TRUE(Checked(IDC_FILE_BY_FILE));
    EXPECT_FALSE(Checked(IDC_WHOLE_DISK));
    EXPECT_EQ(m_dialog->m_bCrcUnknown, FALSE);
    EXPECT_TRUE(Control(IDC_EXPECTED_CRC)->isEnabled());

    // While a command runs, a tool's toggle is refused and the mark shown stays the program's.
    m_window->Route([this] { Toggle(IDC_CRC_UNKNOWN); });
    EXPECT_TRUE(Checked(IDC_CRC_UNKNOWN));
    EXPECT_EQ(m_dialog->IsDlgButtonChecked(IDC_CRC_UNKNOWN), 1u);
    EXPECT_TRUE(Control(IDC_EXPECTED_CRC)->isEnabled());
}

TEST_F(AccessibilityTest, EndOfComputeRunAnnouncesTheLastLine)
{
    m_tree.Write("a.txt", "12345");
    m_tree.Write("sub/b.txt", "6789");  // together "123456789": CRC-32/JAMCRC 340BC6D9
    struct Case
    {
        const char* name;
        std::string directory;
        std::vector<UINT> clicks;
        const char* typed;
        const char* heard;
    };
    const std::string empty = m_tree.MakeDir("empty");
    const Case cases[] = {
        {"match", m_tree.Root(), {}, "340bc6d9", "Cumulative CRC Matches!"},
        {"mismatch", m_tree.Root(), {}, "00000000", "------>>> CUMULATIVE CRC FAILS TO MATCH <<<-------"},
        {"unknown", m_tree.Root(), {IDC_CRC_UNKNOWN}, "", "Actual Cumulative CRC = 340BC6D9"},
        {"file by file", m_tree.Root(), {IDC_FILE_BY_FILE}, "", "Total Files = 2"},
        {"no files", empty, {IDC_CRC_UNKNOWN}, "", "No files in directory tree or drive not ready."},
    };
    for (const Case& c : cases) {
        Open();
        Select(c.directory);
        for (UINT id : c.clicks)
            Click(id);
        if (*c.typed)
            TypeIntoField(c.typed);
        AnnouncementListener listener;
        QTest::mouseClick(Control(IDOK), Qt::LeftButton);
        EXPECT_EQ(listener.Heard(), std::vector<std::string>{c.heard}) << c.name;
        EXPECT_EQ(ShownLines().back(), c.heard) << c.name;
    }

    // A run that stops at its input check says so in a message box, and announces nothing.
    Open();
    Select(m_tree.Root());
    AnnouncementListener listener;
    MessageBoxWatcher watcher;
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);
    EXPECT_EQ(watcher.SeenBoxes().size(), 1u);
    EXPECT_TRUE(listener.Heard().empty());
}

}  // namespace
