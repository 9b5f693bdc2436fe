// The About box on real Qt widgets (offscreen): what it shows for the program's own record and
// for other records, items chosen by mouse and keys, and the main window's system-menu entry.
#include "about/VersionAboutDlg.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "res/AppResources.h"
#include "tests/about/VersionSamples.h"
#include "tests/ui/MainWindowFixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QStringList kEightNames = {"Language",        "CompanyName",  "ProductName",      "ProductVersion",
                                 "LegalTrademarks", "InternalName", "OriginalFilename", "Comments"};

// What an About box shows on screen.
struct AboutView
{
    QString title;
    QStringList names;
    int selected = -1;
    QString value;
    bool valueEnabled = false;
    QString fileVersion, description, copyright, preRelease, debug;
    bool listHasFocus = false;

    bool operator==(const AboutView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const AboutView& v)
{
    return out << v.title.toStdString() << " [" << v.names.join(",").toStdString() << "] #" << v.selected << " \""
               << v.value.toStdString() << "\" " << (v.valueEnabled ? "enabled" : "grey");
}

QListView* ItemList(QtDialogWindow& window) { return qobject_cast<QListView*>(window.ControlWidget(IDC_ITEM_LIST)); }

AboutView Look(QtDialogWindow& window)
{
    AboutView view;
    view.title = window.windowTitle();
    QListView* list = ItemList(window);
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
        view.names << model->data(model->index(row, 0)).toString();
    view.selected = list->currentIndex().row();
    auto* value = qobject_cast<QPlainTextEdit*>(window.ControlWidget(IDC_ITEM_VALUE));
    view.value = value->toPlainText();
    view.valueEnabled = value->isEnabled();
    auto text = [&window](UINT id) { return qobject_cast<QLabel*>(window.ControlWidget(id))->text(); };
    view.fileVersion = text(IDC_FILE_VERSION);
    view.description = text(IDC_DESCRIPTION);
    view.copyright = text(IDC_COPYRIGHT);
    view.preRelease = text(IDC_PRERELEASE);
    view.debug = text(IDC_DEBUG);
    view.listHasFocus = QApplication::focusWidget() == list;
    return view;
}

void ClickItem(QtDialogWindow& window, int row)
{
    QListView* list = ItemList(window);
    const QRect item = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
}

// The About box that is up (modal, active), or null.
QtDialogWindow* ActiveAboutBox()
{
    auto* window = qobject_cast<QtDialogWindow*>(QApplication::activeWindow());
    return window && window->windowTitle().startsWith("About ") ? window : nullptr;
}

// Once an About box comes up, lets `person` act on it and presses `key` to close it. Polls
// without blocking, so it works from inside any modal loop (a menu's, the box's own).
void WhenTheAboutBoxIsUp(std::function<void(QtDialogWindow&)> person, Qt::Key key = Qt::Key_Return)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, person, key] {
        QtDialogWindow* box = ActiveAboutBox();
        if (!box)
            return;
        poll->stop();
        poll->deleteLater();
        person(*box);
        QTest::keyClick(QApplication::focusWidget(), key);
    });
    poll->start();
}

// The main window's fixture (Qt backend, settings in memory), with an About box of its own.
class AboutBoxTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        m_about.reset();
        MainWindowFixture::TearDown();
    }

    // An About box of the file at `path` (the own executable when null), up and active.
    QtDialogWindow& OpenAbout(const char* path = nullptr)
    {
        m_about = std::make_unique<CVersionAboutDlg>(path);
        m_about->Create();
        QtDialogWindow* window = CQtBackend::WindowOf(m_about->m_hWnd);
        window->ShowAndActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return *window;
    }

    std::unique_ptr<CVersionAboutDlg> m_about;
};

TEST_F(AboutBoxTest, ShowsTheProgramsOwnRecordWithCommentsSelected)
{
    QtDialogWindow& window = OpenAbout();
    AboutView expected;
    expected.title = "About about_widget_tests";
    expected.names = kEightNames;
    expected.selected = 7;
    expected.value = "Used to calculate and verify the CRC of disks and directories.";
    expected.valueEnabled = true;
    expected.fileVersion = "3, 7, 0, 0";
    expected.description = "Quenvik Calculator";
    expected.copyright = "Copyright (C) 2026 The Quenvik project";
    expected.listHasFocus = true;
    EXPECT_EQ(Look(window), expected);
}

TEST_F(AboutBoxTest, ChoosingAnItemShowsItsValue)
{
    QtDialogWindow& window = OpenAbout();
    const struct
    {
        int row;
        const char* value;
    } cases[] = {
        {0, "English (United States)"},
        {1, "The Quenvik project"},
        {2, "Quenvik Calculator"},
        {3, "3, 7, 0, 0"},
        {4, ""},  // present, with empty text
        {5, "Quenvik"},
        {6, "quenvik"},
    };
    for (const auto& c : cases) {
        ClickItem(window, c.row);
        const AboutView view = Look(window);
        EXPECT_EQ(view.selected, c.row);
        EXPECT_EQ(view.value, c.value) << c.row;
        EXPECT_TRUE(view.valueEnabled) << c.row;
    }
    // And by keys, from the list: End, then Up.
    QTest::keyClick(ItemList(window), Qt::Key_End);
    EXPECT_EQ(Look(window).value, "Used to calculate and verify the CRC of disks and directories.");
    QTest::keyClick(ItemList(window), Qt::Key_Up);
    EXPECT_EQ(Look(window).value, "quenvik");
}

TEST_F(AboutBoxTest, OtherRecords)
{
    const struct
    {
        const char* sample;
        QStringList extraNames;
        const char* value;  // of the item selected at start, the last one
        bool valueEnabled;
        const char* fileVersion;
        const char* preRelease;
        const char* debug;
    } cases[] = {
        {"private_special", {"PrivateBuild", "SpecialBuild"}, "Archive edition", true, "3, 3, 0, 0", "", ""},
        {"prerelease_debug", {}, "Not for release.", true, "3, 4, 0, 1 beta", "Pre-Release version", "DEBUG VERSION"},
        {"no_comments", {}, "[none]", false, "3, 3, 0, 0", "", ""},
        // Not read: nothing shown for any item, the value field left empty and enabled; the
        // fixed part's private-build flag still adds its item.
        {"none", {}, "", true, "", "", ""},
        {"no_translation", {"PrivateBuild"}, "", true, "", "", ""},
    };
    for (const auto& c : cases) {
        QtDialogWindow& window = OpenAbout(Sample(c.sample).c_str());
        const AboutView view = Look(window);
        EXPECT_EQ(view.title, QString("About version_sample_") + c.sample);
        EXPECT_EQ(view.names, kEightNames + c.extraNames) << c.sample;
        EXPECT_EQ(view.selected, view.names.size() - 1) << c.sample;
        EXPECT_EQ(view.value, c.value) << c.sample;
        EXPECT_EQ(view.valueEnabled, c.valueEnabled) << c.sample;
        EXPECT_EQ(view.fileVersion, c.fileVersion) << c.sample;
        EXPECT_EQ(view.preRelease, c.preRelease) << c.sample;
        EXPECT_EQ(view.debug, c.debug) << c.sample;
    }
}

TEST_F(AboutBoxTest, AnItemWithoutAValueShowsNoneGreyed)
{
    QtDialogWindow& window = OpenAbout(Sample("no_comments").c_str());
    ClickItem(window, 1);  // CompanyName is there
    EXPECT_EQ(Look(window).value, "The Quenvik project");
    EXPECT_TRUE(Look(window).valueEnabled);
    ClickItem(window, 5);  // InternalName is not
    EXPECT_EQ(Look(window).value, "[none]");
    EXPECT_FALSE(Look(window).valueEnabled);
}

// In German the box is German throughout: the item names (each still finds its value in the
// record by the record's own name) and the program's own comments. Another file's record keeps
// its texts as that file has them.
TEST_F(AboutBoxTest, InGermanTheItemNamesAndTheProgramsCommentsAreGerman)
{
    AfxSetResourceLanguages({"de_DE"}, true);
    const QStringList germanNames = {"Sprache",      "Firma",         "Produktname",              "Produktversion",
                                     "Marken",       "Interner Name", "Originaldateiname", "Kommentare"};
    {
        QtDialogWindow& window = OpenAbout();
        const AboutView view = Look(window);
        EXPECT_EQ(view.names, germanNames);
        EXPECT_EQ(view.value, "Berechnet und prüft die CRC von Datenträgern und Verzeichnissen.");
        ClickItem(window, 1);
        EXPECT_EQ(Look(window).value, "The Quenvik project");
        ClickItem(window, 6);
        EXPECT_EQ(Look(window).value, "quenvik");
    }
    {
        QtDialogWindow& window = OpenAbout(Sample("private_special").c_str());
        const AboutView view = Look(window);
        EXPECT_EQ(view.names, germanNames + QStringList({"Privater Build", "Spezieller Build"}));
        EXPECT_EQ(view.value, "Archive edition");
    }
    {
        QtDialogWindow& window = OpenAbout(Sample("no_comments").c_str());
        EXPECT_EQ(Look(window).value, "[kein Wert]");
    }
    AfxSetResourceModule(&g_appResources);  // English again, as every other test expects
}

// A screen reader names the item list and the value field by the labels above them, not by a
// value the box shows (the copyright line before the field in the template).
TEST_F(AboutBoxTest, TheListAndTheValueAreNamedByTheLabelsAboveThem)
{
    QtDialogWindow& window = OpenAbout();
    auto name = [&window](UINT id) {
        return QAccessible::queryAccessibleInterface(window.ControlWidget(id))->text(QAccessible::Name);
    };
    EXPECT_EQ(name(IDC_ITEM_VALUE), "Value:");
    EXPECT_EQ(name(IDC_ITEM_LIST), "Item name:");
}

TEST_F(AboutBoxTest, TwoOpeningsShowTheSame)
{
    AboutView first, second;
    WhenTheAboutBoxIsUp([&first](QtDialogWindow& box) {
        first = Look(box);
        ClickItem(box, 0);  // a choice made in the first is not carried over
    });
    EXPECT_EQ(CVersionAboutDlg().DoModal(), IDOK);
    WhenTheAboutBoxIsUp([&second](QtDialogWindow& box) { second = Look(box); }, Qt::Key_Escape);
    EXPECT_EQ(CVersionAboutDlg().DoModal(), IDCANCEL);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.selected, 7);
}

// The main window's system menu: the entry, and the commands that open the box.
using MainWindowSystemMenuTest = MainWindowFixture;

TEST_F(MainWindowSystemMenuTest, TheAboutEntryOpensTheAboutBox)
{
    Open();
    CMenu* menu = m_dialog->GetSystemMenu(FALSE);
    // The last entry, after a separator (Copy Results comes before them).
    const int count = menu->GetMenuItemCount();
    ASSERT_GE(count, 2);
    EXPECT_EQ(menu->GetItem(count - 2)->flags & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(menu->GetItem(count - 1)->id, static_cast<UINT>(IDM_ABOUTBOX));
    EXPECT_EQ(menu->GetItem(count - 1)->text, "&About Quenvik...");

    // As a person does it: a right click on the window, then the entry.
    QTimer::singleShot(0, [] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr) << "no system menu";
        QAction* about = popup->actions().back();
        ASSERT_EQ(about->text(), "&About Quenvik...");
        popup->setActiveAction(about);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    AboutView seen;
    WhenTheAboutBoxIsUp([&seen](QtDialogWindow& box) { seen = Look(box); });
    const QPoint background(m_window->width() - 4, m_window->height() - 4);
    QContextMenuEvent click(QContextMenuEvent::Mouse, background, m_window->mapToGlobal(background));
    QApplication::sendEvent(m_window, &click);
    EXPECT_TRUE(QTest::qWaitFor([&seen] { return !seen.title.isEmpty(); }));
    EXPECT_EQ(seen.title, "About about_widget_tests");
    EXPECT_EQ(seen.value, "Used to calculate and verify the CRC of disks and directories.");
    EXPECT_TRUE(QTest::qWaitFor([] { return ActiveAboutBox() == nullptr; }));
    EXPECT_FALSE(m_dialog->IsEnded());
}

TEST_F(MainWindowSystemMenuTest, CommandsSixteenToThirtyOneOpenIt)
{
    Open();
    for (UINT id : {16u, 17u, 31u}) {
        bool opened = false;
        WhenTheAboutBoxIsUp([&opened](QtDialogWindow&) { opened = true; });
        m_dialog->SendMessage(WM_SYSCOMMAND, id);
        EXPECT_TRUE(opened) << id;
    }
    // 32 is another command: the default handling, which knows none such.
    QtDialogWindow* seen = nullptr;
    QTimer::singleShot(50, [&seen] { seen = ActiveAboutBox(); });
    m_dialog->SendMessage(WM_SYSCOMMAND, 32);
    QTest::qWait(100);
    EXPECT_EQ(seen, nullptr);
    EXPECT_FALSE(m_dialog->IsEnded());
}

}  // namespace
