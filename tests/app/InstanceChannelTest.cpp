// Without X11 a second start asks the lock holder over the instance channel: the holder (a child
// process on offscreen Qt widgets) lists its windows, the program's search finds the main dialog
// among them, and the holder brings exactly that window forward. A stale socket is replaced.
#include "tests/support/RecordingBackend.h"
#include "app/SingleInstance.h"
#include "platform/posix/InstanceChannel.h"
#include "platform/window/InstanceChannelWindows.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "res/resource.h"
#include "tests/app/RuntimeDirFixture.h"
#include "ui/VerifyDlg.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Writes a byte to `fd` whenever the watched window becomes the active one.
class ActivationReporter : public QObject
{
public:
    explicit ActivationReporter(int fd) : m_fd(fd) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            (void)!::write(m_fd, "A", 1);
        return false;
    }

private:
    int m_fd;
};

// The first instance: takes the lock, shows the main dialog and in front of it another window,
// reports 'R' when ready and 'A' whenever the dialog is activated; runs until killed.
[[noreturn]] void RunHolder(int report)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "holder";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    CQtBackend backend;
    AfxSetBackend(&backend);
    CSingleInstance guard(IDS_TITLE);
    if (!guard.IsFirstInstance())
        ::_exit(3);
    CVerifyDlg dialog;
    dialog.Create();
    QtDialogWindow* window = CQtBackend::WindowOf(dialog.m_hWnd);
    window->ShowAndActivate();
    QWidget other;
    other.setWindowTitle("Other window");
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other))
        ::_exit(4);
    ActivationReporter reporter(report);
    window->installEventFilter(&reporter);
    (void)!::write(report, "R", 1);
    QApplication::exec();
    ::_exit(0);
}

char ReadByte(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    if (::poll(&p, 1, timeoutMs) == 1 && ::read(fd, &c, 1) == 1)
        return c;
    return 0;
}
}  // namespace

using InstanceChannelTest = RuntimeDirFixture;

TEST_F(InstanceChannelTest, TheSecondStartHasTheHolderBringItsMainDialogForward)
{
    // A socket left behind by a crashed holder: bound, never removed.
    const std::string socketPath = m_runtime.Path("Quenvik Calculation - .socket");
    {
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(stale);
    }

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(pipeFds[0]);
        RunHolder(pipeFds[1]);
    }
    ::close(pipeFds[1]);
    const int report = pipeFds[0];
    ASSERT_EQ(ReadByte(report, 30000), 'R') << "the holder did not come up";

    // What the channel shows: the other window in front, the main dialog behind it.
    CInstanceChannelWindows channel(socketPath.c_str());
    const auto ids = channel.FrontToBack();
    ASSERT_EQ(ids.size(), 1u) << "the holder lists its dialogs only";
    EXPECT_EQ(channel.Title(ids[0]), "Quenvik Calculation - ");

    // The program's own search over the channel.
    TestBackend().m_pDesktopWindows = &channel;
    CSingleInstance second(IDS_TITLE);
    EXPECT_FALSE(second.IsFirstInstance());
    second.ActivatePrevious(IDS_TITLE);
    TestBackend().m_pDesktopWindows = nullptr;
    EXPECT_EQ(ReadByte(report, 10000), 'A') << "the main dialog was not activated";

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(report);
    // A holder that is gone answers nothing, and nothing is found.
    EXPECT_TRUE(CInstanceChannelWindows(socketPath.c_str()).FrontToBack().empty());
}

TEST(InstanceChannelLineTest, TitlesSurviveTheirOneLineForm)
{
    for (const char* title : {"", "Quenvik Calculation - /media/a\\b", "two\nlines\r", "\\n literally", "Ærø"}) {
        const std::string line = AfxEscapeChannelLine(title);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(AfxUnescapeChannelLine(line), title);
    }
    EXPECT_EQ(AfxInstanceSocketPath("/run/user/1/Quenvik Calculation - .lock"), "/run/user/1/Quenvik Calculation - .socket");
}
