// The result list on screen: a horizontal scroll bar whose extent follows the widest line,
// Copy Results (the system menu's entry, Ctrl+C anywhere but in the Expected CRC field) putting
// every line on the clipboard, and lines that could pass for others shown escaped everywhere.
#include "tests/ui/MainWindowFixture.h"

#include <QContextMenuEvent>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMenu>
#include <QScrollBar>

#include <map>

namespace {

using ResultListTest = MainWindowFixture;

TEST_F(ResultListTest, HorizontalExtentFollowsTheWidestLine)
{
    Open();
    QListView* view = ResultView();
    QScrollBar* bar = view->horizontalScrollBar();
    auto showLines = [&](const std::vector<std::string>& lines) {
        m_dialog->m_ResultList.ResetContent();
        for (const std::string& line : lines)
            m_dialog->m_ResultList.AddString(line.c_str());
        m_window->FlushLists();
        QCoreApplication::processEvents();  // the view lays its lines out
    };
    auto extent = [&] { return bar->maximum() + view->viewport()->width(); };
    const QFontMetrics metrics(view->font());

    const std::string longPath = "/" + std::string(300, 'w') + " - 1A2B3C4D";
    showLines({"/short - 00000000", longPath, "/a bit longer than short - 00000000"});
    EXPECT_TRUE(bar->isVisible());
    const int widest = metrics.horizontalAdvance(QString::fromStdString(longPath));
    EXPECT_GE(extent(), widest);
    EXPECT_LE(extent(), widest + 4 * metrics.averageCharWidth());
    // Scrolled to the end, the line's end (its CRC) is in view.
    bar->setValue(bar->maximum());
    const QRect lineRect = view->visualRect(view->model()->index(1, 0));
    EXPECT_LE(lineRect.left() + widest, view->viewport()->width());

    // A wider line arriving later, not measured as ASCII: the extent grows with it.
    const std::string wider = "/" + std::string(200, 'w') + "\xC3\xA9" + std::string(200, 'w');
    m_dialog->m_ResultList.AddString(wider.c_str());
    m_window->FlushLists();
    QCoreApplication::processEvents();
    EXPECT_GE(extent(), metrics.horizontalAdvance(QString::fromUtf8(wider.c_str())));

    // A line of wide characters after one longer in bytes but of narrow characters: the fewer
    // bytes make the wider line. The narrow line is wider than the wide line's bytes times the
    // average character's width, so only the widest character's width lets the estimate pass it.
    const int narrowWidth = metrics.horizontalAdvance(QLatin1Char('i'));
    const int wideWidth = metrics.horizontalAdvance(QLatin1Char('W'));
    const int wideCount = 100;
    const int narrowCount = wideCount * (metrics.averageCharWidth() + wideWidth) / 2 / narrowWidth;
    const std::string narrow = "/" + std::string(static_cast<std::size_t>(narrowCount), 'i');
    const std::string wide = "/" + std::string(wideCount, 'W');
    const int wideLine = metrics.horizontalAdvance(QString::fromStdString(wide));
    ASSERT_GT(narrow.size(), wide.size());
    ASSERT_GT(wideLine, metrics.horizontalAdvance(QString::fromStdString(narrow)));
    showLines({narrow, wide, "/short - 00000000"});  // the view measures the last line itself
    EXPECT_GE(extent(), wideLine);

    // The next run's short lines need no scroll bar.
    showLines({"/a - 00000000", "/b - 11111111"});
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 0);
}

TEST_F(ResultListTest, CopyResultsPutsEveryLineOnTheClipboard)
{
    m_tree.Write("a.txt", "123456789");
    m_tree.Write("sub/b.txt", "");
    // Chooses Copy Results in the system menu as soon as it shows.
    auto chooseCopyResults = [] {
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no system menu";
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("Copy &Results"))
                    menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    };
    struct Case
    {
        const char* name;
        std::function<void()> copy;
    };
    const Case cases[] = {
        {"Ctrl+C in the list",
         [this] {
             QTest::mouseClick(ResultView()->viewport(), Qt::LeftButton);
             QTest::keyClick(ResultView(), Qt::Key_C, Qt::ControlModifier);
         }},
        {"right click on the list",
         [&, this] {
             chooseCopyResults();
             const QPoint at(20, 20);
             QContextMenuEvent click(QContextMenuEvent::Mouse, at, ResultView()->viewport()->mapToGlobal(at));
             QApplication::sendEvent(ResultView()->viewport(), &click);
         }},
        {"Shift+F10",
         [&] {
             chooseCopyResults();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
         }},
        // A screen reader's Press on the entry, which the menu itself does not choose.
        {"a screen reader's Press on the entry",
         [&] {
             QTimer::singleShot(0, [] {
                 auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                 ASSERT_NE(menu, nullptr) << "no system menu";
                 QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
                 for (int i = 0; i < accessible->childCount(); ++i)
                     if (accessible->child(i)->text(QAccessible::Name) == QStringLiteral("Copy Results"))
                         accessible->child(i)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
             });
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
         }},
    };
    for (const Case& c : cases) {
        Open();
        Select(m_tree.Root());
        Click(IDC_FILE_BY_FILE);
        QTest::mouseClick(Control(IDOK), Qt::LeftButton);
        QApplication::clipboard()->clear();
        c.copy();

        QString expected;
        for (const std::string& line : ShownLines())
            expected += QString::fromStdString(line) + QLatin1Char('\n');
        EXPECT_EQ(ShownLines().size(), 4u) << c.name;  // two files, separator, count
        EXPECT_EQ(QApplication::clipboard()->text(), expected) << c.name;
        EXPECT_TRUE(ResultView()->selectionModel()->selectedIndexes().isEmpty()) << c.name;
    }
}

TEST_F(ResultListTest, CtrlCCopiesWhereverTheFocusIsButInTheExpectedCrcField)
{
    m_tree.Write("a.txt", "1");
    Open();
    Select(m_tree.Root());
    TypeIntoField("12345678");
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);
    QString expected;
    for (const std::string& line : ShownLines())
        expected += QString::fromStdString(line) + QLatin1Char('\n');
    ASSERT_EQ(ShownLines().size(), 6u);

    // The run left the focus on Compute CRC; Tab then walks every tab stop back to it (the
    // chosen mode among them), and a click puts it on the other radio button.
    const UINT controls[] = {IDOK,           IDCANCEL,         IDC_RESULT_LIST, IDC_SELECT_DIRECTORY,
                             IDC_PRINT_RESULTS, IDC_CRC_UNKNOWN, IDC_WHOLE_DISK,  IDC_EXPECTED_CRC,
                             IDOK,           IDC_FILE_BY_FILE};
    for (const UINT id : controls) {
        if (id == IDC_FILE_BY_FILE)
            Click(id);
        ASSERT_EQ(QApplication::focusWidget(), Control(id)) << id;
        QApplication::clipboard()->clear();
        const int beeps = m_backend->m_nBeeps;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        if (id == IDC_EXPECTED_CRC) {
            // The field takes Ctrl+C as a character it refuses, and copies nothing.
            EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
            EXPECT_EQ(m_backend->m_nBeeps, beeps + 1);
            EXPECT_EQ(Field()->text(), QStringLiteral("12345678"));
        } else {
            EXPECT_EQ(QApplication::clipboard()->text(), expected) << id;
            EXPECT_EQ(m_backend->m_nBeeps, beeps) << id;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(ShownLines().size(), 6u);  // nothing ran again
}

TEST_F(ResultListTest, NamesThatCouldPassForOtherLinesAreShownCopiedAndReadOutEscaped)
{
    // The file name (each file empty, so each CRC is FFFFFFFF), and its line as a person sees
    // and gets it.
    const struct
    {
        const char* name;
        const char* shown;
    } cases[] = {
        {"b\nCumulative CRC Matches!", "\\/b\\nCumulative CRC Matches! - FFFFFFFF"},
        {"t\tab", "\\/t\\tab - FFFFFFFF"},
        {"c1\xC2\x9B" "31m", "\\/c1\\xC2\\x9B31m - FFFFFFFF"},  // C1 control CSI
        {"caf\xE9", "\\/caf\\xE9 - FFFFFFFF"},                    // not UTF-8
        {"\\back", "/\\back - FFFFFFFF"},  // a backslash after the first character needs nothing
        {"plain \xC3\xA9", "/plain \xC3\xA9 - FFFFFFFF"},
    };
    std::map<std::string, std::string> shownOf;  // the list's line -> its line on screen
    for (const auto& c : cases) {
        m_tree.Write(c.name, "");
        shownOf["/" + std::string(c.name) + " - FFFFFFFF"] = c.shown;
    }
    Open();
    Select(m_tree.Root());
    Click(IDC_FILE_BY_FILE);
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);

    const std::vector<std::string> shown = ShownLines();
    ASSERT_EQ(shown.size(), std::size(cases) + 2);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ResultView());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    QString copied;
    for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
        // The list keeps the line as the run added it.
        CString line;
        m_dialog->m_ResultList.GetText(row, line);
        const auto found = shownOf.find(std::string(line.View()));
        const std::string expected = found != shownOf.end() ? found->second : std::string(line.View());
        EXPECT_EQ(found != shownOf.end(), row < static_cast<int>(std::size(cases))) << row;
        EXPECT_EQ(shown[static_cast<std::size_t>(row)], expected);
        EXPECT_EQ(list->tableInterface()->cellAt(row, 0)->text(QAccessible::Name).toStdString(), expected);
        copied += QString::fromStdString(expected) + QLatin1Char('\n');
    }
    EXPECT_EQ(QApplication::clipboard()->text(), copied);
}

}  // namespace
