// Without X11 a second start asks the lock holder over the instance channel: the holder (a child
// process on offscreen Qt widgets) lists its windows, the program's search finds the main dialog
// among them, and the holder brings exactly that window forward. A stale socket is replaced. A
// later start of the program hands its path to the holder, which opens it.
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
#include <QTimer>

#include <chrono>
#include <csignal>
#include <functional>
#include <filesystem>
#include <vector>
#include <poll.h>
#include <sys/resource.h>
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

// The first instance, in a child process: takes the lock, shows the main dialog as the main
// window, has `ready` do what the test needs, reports 'R' and runs until killed or quit.
[[noreturn]] void RunAsHolder(int report, const std::function<void(CVerifyDlg&)>& ready)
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
    AfxGetApp()->m_pMainWnd = &dialog;
    CQtBackend::WindowOf(dialog.m_hWnd)->ShowAndActivate();
    ready(dialog);
    (void)!::write(report, "R", 1);
    QApplication::exec();
    ::_exit(0);
}

// The holder for the window search: another window in front of the main dialog, and 'A'
// reported whenever the dialog is activated.
[[noreturn]] void RunHolder(int report)
{
    RunAsHolder(report, [report](CVerifyDlg& dialog) {
        auto* other = new QWidget;  // lives as long as the process
        other->setWindowTitle("Other window");
        other->show();
        other->activateWindow();
        if (!QTest::qWaitForWindowActive(other))
            ::_exit(4);
        CQtBackend::WindowOf(dialog.m_hWnd)->installEventFilter(new ActivationReporter(report));
    });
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
        // Fewer descriptors than the flood below has connections, whatever this system allows.
        const rlimit few{256, 256};
        ::setrlimit(RLIMIT_NOFILE, &few);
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

    // A flood of idle connections (a thousand, more than the holder could keep open) neither
    // stops the holder listening nor keeps a later start from it: the idle ones are dropped.
    // Connections the holder's backlog refuses are tried again, for three seconds at most.
    std::vector<int> flood;
    const auto floodEnds = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (flood.size() < 1000 && std::chrono::steady_clock::now() < floodEnds) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            flood.push_back(fd);
        } else {
            ::close(fd);
            ::usleep(1000);
        }
    }
    EXPECT_GT(flood.size(), 16u) << "the flood did not reach the holder";
    bool answered = false;
    for (int attempt = 0; attempt < 100 && !answered; ++attempt) {  // a guard, 50 s at most
        answered = !CInstanceChannelWindows(socketPath.c_str()).FrontToBack().empty();
        if (!answered)
            ::usleep(500000);
    }
    EXPECT_TRUE(answered) << "the holder no longer answers";
    EXPECT_TRUE(std::filesystem::exists(socketPath)) << "the holder removed its socket";
    for (const int fd : flood)
        ::close(fd);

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

namespace {
// The holder for a later start that hands it a record: reports the result list's lines (each
// ended by '\n', the whole by '\0') once the compare has its verdict, and quits.
[[noreturn]] void RunCompareHolder(int report)
{
    RunAsHolder(report, [report](CVerifyDlg& dialog) {
        auto* poll = new QTimer;  // lives as long as the process
        QObject::connect(poll, &QTimer::timeout, [&dialog, report] {
            const int count = dialog.m_ResultList.GetCount();
            CString last;
            if (count == 0 || (dialog.m_ResultList.GetText(count - 1, last), last.Find("The tree ") != 0))
                return;
            std::string lines;
            for (int i = 0; i < count; ++i) {
                CString line;
                dialog.m_ResultList.GetText(i, line);
                lines += std::string(line.View()) + "\n";
            }
            lines += '\0';
            (void)!::write(report, lines.data(), lines.size());
            QApplication::quit();
        });
        poll->start(20);
    });
}
}  // namespace

TEST_F(InstanceChannelTest, ASecondStartHandsItsRecordToTheFirstWhichComparesItsTree)
{
    TempTree tree;
    tree.Write("disc/a", "first");
    const std::string record = tree.Write("disc.qvr", "Quenvik record 1\ndirectory: " + tree.Path("disc") +
                                                          "\ndate: 2026-12-16T05:40:12Z\nfiles: 1\n"
                                                          "cumulative: 6D8E11A8\n6D8E11A8 a\n");
    tree.Write("disc/a", "First");

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(pipeFds[0]);
        RunCompareHolder(pipeFds[1]);
    }
    ::close(pipeFds[1]);
    const int report = pipeFds[0];
    ASSERT_EQ(ReadByte(report, 30000), 'R') << "the holder did not come up";

    // The program as a file manager starts it, from another working directory and with a
    // relative path: it hands the record over and ends.
    const pid_t second = ::fork();
    if (second == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (::chdir(tree.Root().c_str()) != 0)
            ::_exit(126);
        ::execl(QUENVIK_PROGRAM, QUENVIK_PROGRAM, "disc.qvr", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::string lines;
    for (char c; (c = ReadByte(report, 30000)) != 0;)
        lines += c;
    EXPECT_EQ(lines.substr(0, lines.find('\n')), "changed: a") << lines;
    EXPECT_NE(lines.find("\nThe tree differs from the record.\n"), std::string::npos) << lines;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(report);
}

TEST(InstanceChannelLineTest, HandedOverBytesSurviveTheirOneLineForm)
{
    for (const std::string bytes : {"/media/disc", "/a path ending in a space ", "/two\nlines\\r\r", "/Ærø"}) {
        const std::string request = AfxCopyDataRequest(42, bytes);
        ASSERT_EQ(request.find('\n'), request.size() - 1) << request;
        unsigned long long kind = 0;
        std::string back;
        ASSERT_TRUE(AfxParseCopyDataRequest(std::string_view(request).substr(0, request.size() - 1), &kind, &back));
        EXPECT_EQ(kind, 42u);
        EXPECT_EQ(back, bytes);
    }
    unsigned long long kind = 0;
    std::string bytes;
    for (const char* line : {"LIST", "COPYDATA", "COPYDATA x /a", "COPYDATA 1", "COPYDATA 1/a", "COPYDATA -1 /a"})
        EXPECT_FALSE(AfxParseCopyDataRequest(line, &kind, &bytes)) << line;
    EXPECT_EQ(AfxCopyDataAnswer("2\n"), 2);
    EXPECT_EQ(AfxCopyDataAnswer(""), 0);
}

namespace {
// The holder for paths handed over: reports the selected directory (ended by '\0') whenever it
// changes. Its settings go to `config`, not the user's.
[[noreturn]] void RunDirectoryHolder(int report, const std::string& config)
{
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    RunAsHolder(report, [report](CVerifyDlg& dialog) {
        auto* poll = new QTimer;  // lives as long as the process, as does the last directory
        auto* last = new std::string(dialog.m_strDirectory.View());
        QObject::connect(poll, &QTimer::timeout, [&dialog, report, last] {
            const std::string now(dialog.m_strDirectory.View());
            if (now == *last)
                return;
            *last = now;
            (void)!::write(report, now.c_str(), now.size() + 1);
        });
        poll->start(10);
    });
}

// Up to '\0'; empty when nothing more comes within the time.
std::string ReadText(int fd)
{
    std::string text;
    for (char c; (c = ReadByte(fd, 30000)) != 0;)
        text += c;
    return text;
}

// Sends `request` as it is, however long, and reads the answer until the holder hangs up.
std::string AskRaw(const std::string& socketPath, const std::string& request)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        for (std::size_t sent = 0; sent < request.size();) {
            const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;  // the holder hung up on it
            sent += static_cast<std::size_t>(n);
        }
        char buffer[256];
        pollfd p{fd, POLLIN, 0};
        for (ssize_t n; ::poll(&p, 1, 10000) == 1 && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}
}  // namespace

// A later start's path reaches the first instance byte for byte (a folder's name may begin or
// end with a space); a request line longer than the channel takes is refused whole, never cut
// to a head that names another folder.
TEST_F(InstanceChannelTest, AHandedOverPathKeepsItsBytesAndAnOverLongOneIsRefusedNotCut)
{
    TempTree tree;
    const std::string disc = tree.MakeDir("disc");
    const std::string leading = tree.MakeDir(" leading");
    const std::string trailing = tree.MakeDir("trailing ");
    const std::string config = tree.MakeDir("config");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(pipeFds[0]);
        RunDirectoryHolder(pipeFds[1], config);
    }
    ::close(pipeFds[1]);
    const int report = pipeFds[0];
    ASSERT_EQ(ReadByte(report, 30000), 'R') << "the holder did not come up";
    const std::string socketPath = m_runtime.Path("Quenvik Calculation - .socket");

    // At the limit a line is answered (a relative path is not taken: 0); one byte more and it
    // is refused unanswered, as is the disc followed by slashes past the limit, whose head alone
    // would name the disc.
    const auto request = [](const std::string& bytes) { return AfxCopyDataRequest(CVerifyDlg::kOpenPathData, bytes); };
    const std::size_t room = kMaxChannelRequest - request("").size();
    EXPECT_EQ(AskRaw(socketPath, request(std::string(room, 'x'))), "0\n");
    EXPECT_EQ(AskRaw(socketPath, request(std::string(room + 1, 'x'))), "");
    const std::string cutToDisc = disc + std::string(kMaxChannelRequest, '/') + "x";
    EXPECT_EQ(AskRaw(socketPath, request(cutToDisc)), "");
    std::string answer;
    EXPECT_FALSE(AfxAskInstanceChannel(socketPath.c_str(), request(cutToDisc), &answer)) << "the asking side sent it";

    // The program as a file manager starts it, with names relative to the tree.
    for (const std::string& folder : {leading, trailing}) {
        const pid_t second = ::fork();
        if (second == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            if (::chdir(tree.Root().c_str()) != 0)
                ::_exit(126);
            const std::string name = folder.substr(tree.Root().size() + 1);
            ::execl(QUENVIK_PROGRAM, QUENVIK_PROGRAM, name.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(second, &status, 0), second);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // The first change the holder reports is this folder's: nothing before it was taken.
        EXPECT_EQ(ReadText(report), folder);
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(report);
}
