// The result list on screen: a horizontal scroll bar whose extent follows the widest line, and
// Copy Results (the system menu's entry, Ctrl+C in the list) putting every line on the clipboard.
#include "tests/ui/MainWindowFixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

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
                if (action->text() == QStringLiteral("Copy &Results\tCtrl+C"))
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

}  // namespace
