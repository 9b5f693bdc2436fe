// A long Compute run on screen: the list shows lines and the status text how far the run has got
// while it goes on; what a person does meanwhile is dropped, not carried out afterwards, except
// asking to stop (Escape, the Stop button), which stops the run at the next chunk of the file
// being read and keeps the window and its lines, and asking to close the window, which stops
// the run at the next chunk (or the next folder of the scan) and then closes it.
#include "tests/ui/MainWindowFixture.h"
#include "verify/ReadPipeline.h"

#include <QAbstractButton>
#include <QLabel>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QRegularExpression>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// Input as the window system hands it over: queued, and seen only when the event loop next runs.
void QueueKey(QWidget* anyInWindow, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QWindow* window = anyInWindow->window()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, modifiers, text);
}

// What may be read after a stop is asked for: the run's next chunk, and what a helper reading
// segments of a long file beside it reads meanwhile, at most the segments within its reach.
constexpr ULONGLONG kReadAfterStop = 32768u + CReadPipeline::kSegmentsAhead * CReadPipeline::kSegment;

void QueueClick(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint at(6, widget->height() / 2);
    QWidget* top = widget->window();
    const QPointF local = widget->mapTo(top, at), global = widget->mapToGlobal(at);
    QWindow* window = top->windowHandle();
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, button, button, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton, button,
                                                     QEvent::MouseButtonRelease);
}

class LongRunTest : public MainWindowFixture
{
protected:
    // Clicks Compute CRC; once the run has read `afterBytes` more, `during` is called once, from
    // inside the run. Returns when the run has ended.
    void RunAndDuring(unsigned long long afterBytes, const std::function<void()>& during,
                      const std::function<bool()>& ready = [] { return true; })
    {
        m_backend->SetDisplayUpdateInterval(0);  // catch up before every chunk
        const ULONGLONG start = CFile::GetTotalBytesRead();
        bool done = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (done || !m_window->IsHandlingInput() || CFile::GetTotalBytesRead() - start < afterBytes)
                return;
            if (!ready()) {
                // A fast machine reads a cached file before the window next shows its progress: hold
                // the run here, as a slow disk would, until it has.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return;
            }
            done = true;
            m_bytesAtInput = CFile::GetTotalBytesRead();
            during();
        });
        probe.start(0);
        QTest::mouseClick(Control(IDOK), Qt::LeftButton);
        probe.stop();
        ASSERT_TRUE(done) << "the run ended before the input could be given";
    }

    // A file of `bytes` that takes many chunks to read.
    void WriteBigFile(const std::string& name, off_t bytes)
    {
        const int fd = ::open(m_tree.Path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, bytes), 0);
        ::close(fd);
    }

    bool Checked(UINT id) const { return State(id)->check == BST_CHECKED; }

    ULONGLONG m_bytesAtInput = 0;
};

TEST_F(LongRunTest, InputDuringTheRunIsDroppedNotCarriedOutAfterIt)
{
    constexpr int kFiles = 400;
    for (int i = 0; i < kFiles; ++i)
        m_tree.Write(std::string("f").append(std::to_string(1000 + i)), "x");
    Open();
    Select(m_tree.Root());
    Click(IDC_CRC_UNKNOWN);

    std::vector<int> shownDuringRun;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (m_window->IsHandlingInput())
            shownDuringRun.push_back(ResultView()->model()->rowCount());
    });
    watch.start(0);
    // A person clicks File by File, clicks into the field and types 12, presses Enter for
    // another run and right-clicks for the menu, all while the run goes on.
    RunAndDuring(20, [&] {
        QueueClick(Control(IDC_FILE_BY_FILE));
        QueueClick(Control(IDC_EXPECTED_CRC));
        QueueKey(Control(IDC_EXPECTED_CRC), Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QueueKey(Control(IDC_EXPECTED_CRC), Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
        QueueKey(m_window, Qt::Key_Return);
        QueueClick(ResultView()->viewport(), Qt::RightButton);
    });
    watch.stop();
    // Whatever the event loop still holds comes now: nothing of it may count.
    QCoreApplication::processEvents();

    EXPECT_FALSE(m_dialog->IsEnded());
    EXPECT_TRUE(Checked(IDC_WHOLE_DISK));
    EXPECT_FALSE(Checked(IDC_FILE_BY_FILE));
    EXPECT_EQ(Field()->text(), QString());
    EXPECT_EQ(m_dialog->m_hWnd->focus->id, State(IDOK)->id);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // One run (its files, separator, count, actual CRC), and the list grew while it went on.
    const std::vector<std::string> lines = ShownLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kFiles + 3));
    EXPECT_EQ(lines.back().rfind("Actual Cumulative CRC = ", 0), 0u);
    EXPECT_TRUE(std::any_of(shownDuringRun.begin(), shownDuringRun.end(),
                            [](int rows) { return rows > 10 && rows < kFiles; }));
    EXPECT_TRUE(std::is_sorted(shownDuringRun.begin(), shownDuringRun.end()));
    const QModelIndex last = ResultView()->model()->index(kFiles + 2, 0);
    EXPECT_TRUE(ResultView()->viewport()->rect().intersects(ResultView()->visualRect(last)));

    // Once the run is over the window takes input again.
    QTest::keyClick(Control(IDOK), Qt::Key_Escape);
    EXPECT_TRUE(m_dialog->IsEnded());
}

TEST_F(LongRunTest, AskingToCloseStopsTheRunAtTheNextChunkAndCloses)
{
    struct Case
    {
        const char* name;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"Alt+F4", [this] { QueueKey(m_window, Qt::Key_F4, Qt::AltModifier); }},
        {"Alt+X", [this] { QueueKey(m_window, Qt::Key_X, Qt::AltModifier, QStringLiteral("x")); }},
        {"close box", [this] { QWindowSystemInterface::handleCloseEvent<Queued>(m_window->windowHandle()); }},
        {"click on Exit", [this] { QueueClick(Control(IDCANCEL)); }},
    };
    constexpr off_t kBig = 64 << 20;
    m_tree.Write("a-small", "abc");
    WriteBigFile("b-big", kBig);
    m_tree.Write("c-after", "xyz");
    for (const Case& c : cases) {
        Open();
        Select(m_tree.Root());
        Click(IDC_FILE_BY_FILE);
        // Asked once the run reads the long file: workers may have read a MiB of it before the
        // run has shown the first file's line.
        RunAndDuring(1 << 20, c.ask, [this] { return State(IDC_PROGRESS)->text.Find("b-big") >= 0; });

        EXPECT_TRUE(m_dialog->IsEnded()) << c.name;
        // Stopped at the next chunk once the request was seen, far from the end of the file. The
        // count may also hold the two short files, read while the scan walked (6 bytes).
        EXPECT_LE(CFile::GetTotalBytesRead() - m_bytesAtInput, kReadAfterStop + 6) << c.name;
        // No result claimed: the first file's line and the stop, no summary.
        const std::vector<std::string> lines = ShownLines();
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines[0].rfind("/a-small - ", 0), 0u) << c.name;
        EXPECT_EQ(lines[1], "The run was stopped after 1 of 3 files.") << c.name;
        EXPECT_EQ(AfxGetWaitCursorDepth(), 0) << c.name;
        EXPECT_TRUE(m_backend->m_messages.empty()) << c.name;
    }
}

// Escape and the Stop button stop the run at the next chunk and keep the window: the lines so
// far stay with one saying the run was stopped, and the controls greyed during the run come back.
TEST_F(LongRunTest, StopKeepsTheWindowAndTheLines)
{
    struct Case
    {
        const char* name;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"Escape", [this] { QueueKey(m_window, Qt::Key_Escape); }},
        {"click on Stop", [this] { QueueClick(Control(IDOK)); }},
        {"Alt+S", [this] { QueueKey(m_window, Qt::Key_S, Qt::AltModifier, QStringLiteral("s")); }},
        {"Space on Stop", [this] { QueueKey(Control(IDOK), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); }},
        // Not an input event: the tool asks the button, which clicks itself a moment later.
        {"a screen reader's Press on Stop",
         [this] {
             QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(Control(IDOK))->actionInterface();
             ASSERT_NE(actions, nullptr);
             actions->doAction(QAccessibleActionInterface::pressAction());
             ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->IsStopRequested(); }));
             m_bytesAtInput = CFile::GetTotalBytesRead();
         }},
    };
    m_tree.Write("a-small", "abc");
    WriteBigFile("b-big", off_t(1) << 30);
    m_tree.Write("c-after", "xyz");
    const UINT idle[] = {IDC_SELECT_DIRECTORY, IDC_WHOLE_DISK, IDC_FILE_BY_FILE, IDC_CRC_UNKNOWN, IDC_EXPECTED_CRC};
    for (const Case& c : cases) {
        Open();
        Select(m_tree.Root());
        Click(IDC_CRC_UNKNOWN);  // Whole Disk, value unknown: the field greyed before the run
        ASSERT_FALSE(Control(IDC_EXPECTED_CRC)->isEnabled());
        std::string progress;
        RunAndDuring(
            1 << 20,
            [&] {
                // On screen during the run: the controls that take no input greyed, Stop to press,
                // and the file being read with how far the run has got.
                for (UINT id : idle)
                    EXPECT_FALSE(Control(id)->isEnabled()) << c.name << " " << id;
                EXPECT_TRUE(Control(IDOK)->isEnabled()) << c.name;
                EXPECT_EQ(qobject_cast<QAbstractButton*>(Control(IDOK))->text(), QStringLiteral("&Stop")) << c.name;
                progress = State(IDC_PROGRESS)->text.GetString();
                c.ask();
            },
            [this] {
                const std::string shown = State(IDC_PROGRESS)->text.GetString();
                return shown.find("b-big") != std::string::npos && shown.find(" GiB\n") != std::string::npos;
            });

        EXPECT_FALSE(m_dialog->IsEnded()) << c.name;
        EXPECT_NE(progress.find("Reading /b-big\n1 of 3 files, "), std::string::npos) << c.name << ": " << progress;
        EXPECT_NE(progress.find(" of 1.0 GiB\n"), std::string::npos) << c.name << ": " << progress;
        EXPECT_LE(CFile::GetTotalBytesRead() - m_bytesAtInput, kReadAfterStop) << c.name;
        // And nothing reads on once the run has ended.
        const ULONGLONG atEnd = CFile::GetTotalBytesRead();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(CFile::GetTotalBytesRead(), atEnd) << c.name;
        const std::vector<std::string> lines = ShownLines();
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines[0].rfind("/a-small", 0), 0u) << c.name;
        EXPECT_EQ(lines[1], "The run was stopped after 1 of 3 files.") << c.name;
        // Back as before: greyed only what was greyed before, the command's own name, no status.
        for (UINT id : idle)
            EXPECT_EQ(Control(id)->isEnabled(), id != IDC_EXPECTED_CRC) << c.name << " " << id;
        EXPECT_EQ(qobject_cast<QAbstractButton*>(Control(IDOK))->text(), QStringLiteral("&Compute CRC")) << c.name;
        // The corner keeps how far the run got and how fast it read; no file is being read.
        const std::string kept = State(IDC_PROGRESS)->text.GetString();
        EXPECT_EQ(kept.rfind("1 of 3 files, ", 0), 0u) << c.name << ": " << kept;
        EXPECT_NE(kept.find(" of 1.0 GiB\n"), std::string::npos) << c.name << ": " << kept;
        // The share, and the rate where the run read long enough to tell it.
        const std::string share = kept.substr(kept.find('\n') + 1);
        EXPECT_EQ(share.substr(0, share.find('%')).find_first_not_of("0123456789"), std::string::npos) << c.name << ": " << kept;
        EXPECT_EQ(kept.find("Reading"), std::string::npos) << c.name << ": " << kept;
        EXPECT_EQ(kept.find("left"), std::string::npos) << c.name << ": " << kept;
        EXPECT_EQ(AfxGetWaitCursorDepth(), 0) << c.name;
        EXPECT_TRUE(m_backend->m_messages.empty()) << c.name;
        // The stopped list can be printed and copied.
        EXPECT_TRUE(Control(IDC_PRINT_RESULTS)->isEnabled()) << c.name;
        QTest::keyClick(ResultView(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), lines[0] + "\n" + lines[1] + "\n") << c.name;
    }
}

// The corner names the file being read as the result lines do, escaped: a right-to-left
// override would turn the corner around and a newline would push the figures out of view. On
// screen a name too long for the corner loses its middle, so that its end, the file, shows.
TEST_F(LongRunTest, TheCornerShowsTheNameEscapedAndItsEnd)
{
    const std::string name = "r\xE2\x80\xAE" + std::string(180, 'n') + "\nend.bin";
    const std::string shownName = "\\/r\\xE2\\x80\\xAE" + std::string(180, 'n') + "\\nend.bin";
    WriteBigFile(name, off_t(1) << 30);
    Open();
    Select(m_tree.Root());
    Click(IDC_CRC_UNKNOWN);
    std::string progress;
    QStringList drawn;
    int width = 0;
    RunAndDuring(
        1 << 20,
        [&] {
            progress = State(IDC_PROGRESS)->text.GetString();
            const auto* label = qobject_cast<QLabel*>(Control(IDC_PROGRESS));
            ASSERT_NE(label, nullptr);
            drawn = label->text().split(QLatin1Char('\n'));
            width = label->contentsRect().width();
            for (const QString& line : drawn)
                EXPECT_LE(label->fontMetrics().horizontalAdvance(line), width) << line.toStdString();
            QueueKey(m_window, Qt::Key_Escape);
        },
        [this] { return State(IDC_PROGRESS)->text.Find("end.bin\n") >= 0 && State(IDC_PROGRESS)->text.Find(" GiB\n") >= 0; });
    // The state holds the whole line; the window shows both its ends.
    EXPECT_EQ(progress.rfind("Reading " + shownName + "\n0 of 1 file, ", 0), 0u) << progress;
    ASSERT_EQ(drawn.size(), 3) << drawn.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(drawn[0].startsWith(QStringLiteral("Reading \\/r\\xE2"))) << drawn[0].toStdString();
    EXPECT_TRUE(drawn[0].endsWith(QStringLiteral("n\\nend.bin"))) << drawn[0].toStdString();
    EXPECT_TRUE(drawn[0].contains(QChar(0x2026))) << drawn[0].toStdString();
    EXPECT_TRUE(drawn[1].startsWith(QStringLiteral("0 of 1 file, "))) << drawn[1].toStdString();
    EXPECT_TRUE(drawn[1].endsWith(QStringLiteral(" GiB"))) << drawn[1].toStdString();
    EXPECT_TRUE(drawn[2].contains(QRegularExpression(QStringLiteral("^[0-9]+%")))) << drawn[2].toStdString();
}

// A second Escape, pressed because the first seemed slow, only stops too: one that comes while
// the stop is still under way, and one pressed within a second of the first once the run has
// stopped. Later, Escape leaves as ever. (The keys carry the times they were pressed.)
TEST_F(LongRunTest, AnEscapeRepeatedWhileTheRunStopsOnlyStops)
{
    m_tree.Write("a-small", "abc");
    WriteBigFile("b-big", off_t(1) << 30);
    const ulong soon = QtDialogWindow::kStopEscapeRepeatMs;
    const ulong pressed = 1000000;  // when the first Escape was pressed
    auto escapeAt = [this](ulong time) {
        QWindow* window = m_window->windowHandle();
        QWindowSystemInterface::handleKeyEvent<Queued>(window, time, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QWindowSystemInterface::handleKeyEvent<Queued>(window, time, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    };
    struct Case
    {
        const char* name;
        std::optional<ulong> duringStop;  // a second Escape that comes while the stop is under way
        std::optional<ulong> afterStop;   // one that comes once the run has stopped
        bool ends;
    };
    const Case cases[] = {
        {"a second Escape, late, while the stop is under way", pressed + 10 * soon, std::nullopt, false},
        {"a second Escape 0.3 s later, after the stop", std::nullopt, pressed + 300, false},
        {"a second Escape a second later", std::nullopt, pressed + soon, false},
        {"a later Escape leaves", std::nullopt, pressed + soon + 1, true},
    };
    for (const Case& c : cases) {
        Open();
        Select(m_tree.Root());
        Click(IDC_CRC_UNKNOWN);
        bool seen = false;
        m_backend->onStopSeen = [&] {
            // From here the screen is not brought up to date until the run has ended, as when
            // the stop takes its time (threads finishing their reads): the key waits meanwhile.
            m_backend->SetDisplayUpdateInterval(1000000);
            if (!seen && c.duringStop)
                escapeAt(*c.duringStop);
            seen = true;
        };
        RunAndDuring(1 << 20, [&] { escapeAt(pressed); }, [this] { return !ShownLines().empty(); });
        m_backend->onStopSeen = nullptr;
        ASSERT_TRUE(seen) << c.name;
        QCoreApplication::processEvents();
        const std::vector<std::string> lines = ShownLines();
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines[1], "The run was stopped after 1 of 2 files.") << c.name;
        EXPECT_FALSE(m_dialog->IsEnded()) << c.name;
        if (c.afterStop) {
            escapeAt(*c.afterStop);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(m_dialog->IsEnded(), c.ends) << c.name;
        // Escape is the way out again.
        if (!m_dialog->IsEnded()) {
            escapeAt(pressed + 100 * soon);
            QCoreApplication::processEvents();
            EXPECT_TRUE(m_dialog->IsEnded()) << c.name;
        }
    }
}

TEST_F(LongRunTest, AskingToCloseDuringTheScanStopsItBeforeAnyFileIsRead)
{
    constexpr int kFolders = 300;
    for (int i = 0; i < kFolders; ++i)
        m_tree.Write(std::string("d").append(std::to_string(1000 + i)).append("/f"), "x");
    Open();
    Select(m_tree.Root());
    Click(IDC_CRC_UNKNOWN);
    const ULONGLONG start = CFile::GetTotalBytesRead();
    RunAndDuring(0, [this] { QWindowSystemInterface::handleCloseEvent<Queued>(m_window->windowHandle()); });

    EXPECT_TRUE(m_dialog->IsEnded());
    EXPECT_EQ(CFile::GetTotalBytesRead(), start);
    // The scan itself stopped: it found only the files of the folders listed before.
    EXPECT_LT(m_dialog->m_nFilesFound, kFolders);
    EXPECT_EQ(ShownLines(), std::vector<std::string>{"The run was stopped while the files were being listed."});
    EXPECT_EQ(AfxGetWaitCursorDepth(), 0);
    EXPECT_TRUE(m_backend->m_messages.empty());
}

}  // namespace
