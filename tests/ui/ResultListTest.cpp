// The result list on screen: a horizontal scroll bar whose extent follows the widest line, and
// Copy Results (the system menu's entry, Ctrl+C in the list) putting every line on the clipboard.
#include "tests/ui/MainWindowFixture.h"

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

}  // namespace
