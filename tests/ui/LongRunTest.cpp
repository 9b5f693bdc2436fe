// A long Compute run on screen: the list shows lines while the run goes on, and nothing a
// person does meanwhile gets in.
#include "tests/ui/MainWindowFixture.h"

#include <algorithm>

namespace {

using LongRunTest = MainWindowFixture;

TEST_F(LongRunTest, LinesAppearDuringTheRunAndInputWaitsForItsEnd)
{
    constexpr int kFiles = 400;
    for (int i = 0; i < kFiles; ++i)
        m_tree.Write("f" + std::to_string(1000 + i), "x");
    Open();
    Select(m_tree.Root());
    Click(IDC_FILE_BY_FILE);
    m_backend->SetDisplayUpdateInterval(0);  // catch up after every line

    // While the run goes on: what the list shows, and a person clicking Exit, pressing Escape
    // and Enter, and closing the window.
    std::vector<int> shownDuringRun;
    bool triedInput = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!m_window->IsHandlingInput())
            return;
        shownDuringRun.push_back(ResultView()->model()->rowCount());
        if (!triedInput && shownDuringRun.back() > 10) {
            triedInput = true;
            QTest::mouseClick(Control(IDCANCEL), Qt::LeftButton);
            QTest::keyClick(Control(IDOK), Qt::Key_Escape);
            QTest::keyClick(Control(IDOK), Qt::Key_Return);
            m_window->close();
        }
    });
    probe.start(0);
    QTest::mouseClick(Control(IDOK), Qt::LeftButton);
    probe.stop();

    ASSERT_TRUE(triedInput);
    EXPECT_FALSE(m_dialog->IsEnded());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(ShownLines().size(), static_cast<std::size_t>(kFiles + 2));  // one run, not two
    // The list grew while the run went on, and its end stayed in view.
    EXPECT_TRUE(std::any_of(shownDuringRun.begin(), shownDuringRun.end(),
                            [](int rows) { return rows > 10 && rows < kFiles; }));
    EXPECT_TRUE(std::is_sorted(shownDuringRun.begin(), shownDuringRun.end()));
    const QModelIndex last = ResultView()->model()->index(kFiles + 1, 0);
    EXPECT_TRUE(ResultView()->viewport()->rect().intersects(ResultView()->visualRect(last)));

    // Once the run is over the window takes input again.
    QTest::keyClick(Control(IDOK), Qt::Key_Escape);
    EXPECT_TRUE(m_dialog->IsEnded());
}

}  // namespace
