// The window program on a real X display with a window manager: a second start (also under
// another file name) ends without a window and the first instance's window becomes the active
// one, even from behind another program's window; once the first has ended, a start is first
// again. Needs Xvfb and openbox; skipped, with a note, without Xvfb.
#include "platform/x11/X11DesktopWindows.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
using namespace std::chrono_literals;
const std::string kTitle = "Quenvik Calculation - ";

bool OnPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts `argv` with the environment and `extra` variables on top; returns the child's id.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
            posix_spawn_file_actions_t* files = nullptr)
{
    std::vector<std::string> env(extra);
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& x : extra)
            replaced = replaced || x.rfind(name, 0) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], files, nullptr, args.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// The exit status, or -1 when it did not end within `limit`.
int WaitFor(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

void Stop(pid_t& pid)
{
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        if (WaitFor(pid, 5s) == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return condition();
}

class DesktopInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb"))
            GTEST_SKIP() << "NOTE: Xvfb is not installed; the desktop test did not run";
        ASSERT_TRUE(OnPath("openbox")) << "openbox is missing (scripts/install-deps.sh installs it)";
        // Xvfb picks a free display and writes its number to the pipe.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addclose(&files, fds[0]);
        m_xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten",
                        "tcp"},
                       {}, &files);
        posix_spawn_file_actions_destroy(&files);
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        m_display = ":" + number;
        m_x = XOpenDisplay(m_display.c_str());
        ASSERT_NE(m_x, nullptr);
        m_openbox = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + m_display});
        m_windows = std::make_unique<CX11DesktopWindows>(m_display.c_str());
        ASSERT_TRUE(Eventually([&] { return m_windows->WindowManagerWindow() != 0; }))
            << "openbox did not come up";
    }

    void TearDown() override
    {
        for (pid_t* pid : {&m_first, &m_openbox})
            Stop(*pid);
        m_windows.reset();
        if (m_x)
            XCloseDisplay(m_x);
        Stop(m_xvfb);
    }

    // The program in the user's locale `lang`; `runtime` is the user's runtime directory (another
    // one stands for another user).
    pid_t StartProgram(const std::string& program, const std::string& lang = "C", const TempTree* runtime = nullptr,
                       const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return Spawn(argv, {"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb",
                                 "XDG_RUNTIME_DIR=" + (runtime ? *runtime : m_runtime).Root(),
                                 "XDG_CONFIG_HOME=" + m_config.Root(), "LANG=" + lang, "LC_ALL=", "LC_MESSAGES=",
                                 "LANGUAGE="});
    }

    // The program's windows (titles starting with string 103, English or `title`), front to back,
    // with their titles.
    std::vector<std::pair<CDesktopWindows::Id, std::string>> ProgramWindows(const std::string& title = kTitle)
    {
        std::vector<std::pair<CDesktopWindows::Id, std::string>> found;
        for (auto id : m_windows->FrontToBack()) {
            const std::string shown(m_windows->Title(id).View());
            if (shown.rfind(kTitle, 0) == 0 || shown.rfind(title, 0) == 0)
                found.emplace_back(id, shown);
        }
        return found;
    }

    Window ActiveWindow()
    {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        Window active = 0;
        if (XGetWindowProperty(m_x, DefaultRootWindow(m_x), XInternAtom(m_x, "_NET_ACTIVE_WINDOW", False), 0, 1,
                               False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
            data && count == 1)
            active = *reinterpret_cast<Window*>(data);
        if (data)
            XFree(data);
        return active;
    }

    // Another program's window, shown in front of everything.
    Window ShowOtherWindow()
    {
        const Window w = XCreateSimpleWindow(m_x, DefaultRootWindow(m_x), 0, 0, 700, 500, 0, 0, 0xFFFFFF);
        XStoreName(m_x, w, "Other program");
        XMapRaised(m_x, w);
        XSync(m_x, False);
        Eventually([&] { return m_windows->Title(w) == "Other program"; }, 5s);
        return w;
    }

    // Asks the window manager to activate `w`, as a pager would (the user asked for it). A request
    // that arrives before the manager has taken the window on is ignored, so callers repeat it.
    void RequestActivation(Window w)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(m_x, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        XSendEvent(m_x, DefaultRootWindow(m_x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(m_x, False);
    }

    TempTree m_runtime, m_config, m_data;
    std::string m_display;
    Display* m_x = nullptr;
    std::unique_ptr<CX11DesktopWindows> m_windows;
    pid_t m_xvfb = -1, m_openbox = -1, m_first = -1;
};
}  // namespace

TEST_F(DesktopInstanceTest, ASecondStartBringsTheFirstWindowForwardAndEndsWithoutAWindow)
{
    // Each name keeps its own settings: the saved directory shows in the window's title.
    const std::string copy = m_data.Path("quenvik-copy");
    std::filesystem::copy_file(QUENVIK_PROGRAM, copy);
    m_config.Write("Quenvik/quenvik.conf", "[USERSETTINGS]\nSAVEDPATH=/media/first\n");
    m_config.Write("Quenvik/quenvik-copy.conf", "[USERSETTINGS]\nSAVEDPATH=/media/copy\n");

    m_first = StartProgram(QUENVIK_PROGRAM);
    ASSERT_TRUE(Eventually([&] { return ProgramWindows().size() == 1; })) << "the first window did not show";
    const auto [firstWindow, firstTitle] = ProgramWindows().front();
    EXPECT_EQ(firstTitle, kTitle + "/media/first");

    for (const std::string& program : {std::string(QUENVIK_PROGRAM), copy}) {
        SCOPED_TRACE(program);
        const Window other = ShowOtherWindow();
        ASSERT_TRUE(Eventually(
            [&] {
                RequestActivation(other);
                return ActiveWindow() == other;
            },
            10s))
            << "the other window is not active";

        pid_t second = StartProgram(program);
        EXPECT_EQ(WaitFor(second, 30s), 0) << "the second start did not end by itself";
        if (second > 0 && ::kill(second, 0) == 0)
            Stop(second);
        EXPECT_TRUE(Eventually([&] { return ActiveWindow() == firstWindow; }, 5s))
            << "the first instance's window is not the active one";
        EXPECT_EQ(ProgramWindows().size(), 1u) << "the second start showed a window";
        XDestroyWindow(m_x, other);
        XSync(m_x, False);
    }

    // Once the first has ended, the next start is first again, under its own settings.
    Stop(m_first);
    ASSERT_TRUE(Eventually([&] { return ProgramWindows().empty(); }, 5s));
    m_first = StartProgram(copy);
    ASSERT_TRUE(Eventually([&] { return ProgramWindows().size() == 1; })) << "the next start did not show a window";
    EXPECT_EQ(ProgramWindows().front().second, kTitle + "/media/copy");
}

TEST(StartupFailureTest, AnUnusableRuntimeDirectoryEndsTheProgramWithAClearMessage)
{
    TempTree tree;
    const std::string file = tree.Write("not-a-directory", "");
    const std::string command = "XDG_RUNTIME_DIR='" + file + "' QT_QPA_PLATFORM=offscreen '" QUENVIK_PROGRAM "' 2>&1";
    FILE* program = ::popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, program))
        output += buffer;
    const int status = ::pclose(program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(output.find("quenvik: cannot start: the runtime directory " + file + " is not a directory"),
              std::string::npos)
        << output;
}

// String 103 in German names the window, the lock and the search together: a second German start
// finds the first. Another user, in English, has a runtime directory, a lock and a window of
// their own.
TEST_F(DesktopInstanceTest, AGermanWindowIsOneInstancePerUserAsAnEnglishOneIs)
{
    const std::string german = "Quenvik-Berechnung - ";
    m_config.Write("Quenvik/quenvik.conf", "[USERSETTINGS]\nSAVEDPATH=/media/first\n");
    m_first = StartProgram(QUENVIK_PROGRAM, "de_DE.UTF-8");
    ASSERT_TRUE(Eventually([&] { return ProgramWindows(german).size() == 1; })) << "the German window did not show";
    EXPECT_EQ(ProgramWindows(german).front().second, german + "/media/first");

    pid_t second = StartProgram(QUENVIK_PROGRAM, "de_DE.UTF-8");
    EXPECT_EQ(WaitFor(second, 30s), 0) << "the second German start did not end by itself";
    if (second > 0 && ::kill(second, 0) == 0)
        Stop(second);
    EXPECT_EQ(ProgramWindows(german).size(), 1u) << "the second German start showed a window";

    TempTree otherUser;
    pid_t english = StartProgram(QUENVIK_PROGRAM, "C", &otherUser);
    EXPECT_TRUE(Eventually([&] { return ProgramWindows(german).size() == 2; })) << "the other user's window did not show";
    int nEnglish = 0;
    for (const auto& [id, title] : ProgramWindows(german))
        nEnglish += title.rfind(kTitle, 0) == 0;
    EXPECT_EQ(nEnglish, 1);
    Stop(english);
}

// Another client destroys the main window (XDestroyWindow) while a long compare runs: the run
// stops, the program ends and lets go of the instance lock, and the next start shows a window.
TEST_F(DesktopInstanceTest, AMainWindowDestroyedFromOutsideEndsTheProgramAndTheNextStartShowsOne)
{
    // Sparse files: many gigabytes to read, nothing on the disk; the record lists them, so the
    // compare that the argument starts reads them all.
    std::string record = "Quenvik record 1\ndirectory: " + m_data.MakeDir("big") +
                         "\ndate: 2026-12-16T05:40:12Z\nfiles: 16\ncumulative: 00000000\n";
    for (int i = 0; i < 16; ++i) {
        const std::string name = std::string("f").append(std::to_string(10 + i));
        std::filesystem::resize_file(m_data.Write("big/" + name, ""), 4ull << 30);
        record += "00000000 " + name + "\n";
    }
    const std::string recordPath = m_data.Write("big.qvr", record);

    m_first = StartProgram(QUENVIK_PROGRAM, "C", nullptr, {recordPath});
    ASSERT_TRUE(Eventually([&] { return ProgramWindows().size() == 1; })) << "the first window did not show";
    XDestroyWindow(m_x, ProgramWindows().front().first);
    XSync(m_x, False);
    const int status = WaitFor(m_first, 30s);
    EXPECT_NE(status, -1) << "the program goes on without its window";
    if (status == -1)
        Stop(m_first);
    m_first = -1;

    m_first = StartProgram(QUENVIK_PROGRAM);
    EXPECT_TRUE(Eventually([&] { return ProgramWindows().size() == 1; })) << "the next start did not show a window";
}
