// The single-instance guard: the lock between processes, its failures, and the window search.
#include "tests/support/RecordingBackend.h"
#include "app/SingleInstance.h"
#include "platform/posix/InstanceLock.h"
#include "platform/window/DesktopWindows.h"
#include "res/resource.h"
#include "tests/app/OtherStart.h"
#include "tests/app/RuntimeDirFixture.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// The text that IDS_TITLE is expected to load as. It is 22 bytes long with its trailing space, and
// the window-search cases below count on that length.
const std::string kTitle = "Quenvik Calculation - ";
}  // namespace

using SingleInstanceTest = RuntimeDirFixture;

TEST_F(SingleInstanceTest, TheFirstHolderIsToldFirstAndOthersAreToldNotUntilItDies)
{
    // The constructor returns after it has read the child's answer, so the child has already asked
    // for the lock when the guards below ask.
    OtherStart first;
    EXPECT_TRUE(first.WasFirst());
    {
        CSingleInstance second(IDS_TITLE);
        EXPECT_FALSE(second.IsFirstInstance());
        EXPECT_STREQ(second.m_szName, kTitle.c_str());  // the name was loaded by the check
    }
    first.Kill();  // SIGKILL: no destructor runs, yet the lock is free
    CSingleInstance next(IDS_TITLE);
    EXPECT_TRUE(next.IsFirstInstance());
    // The lock is a file in the runtime directory, named after the loaded title. This title has no
    // character that needs escaping, so it appears unchanged.
    EXPECT_TRUE(std::filesystem::exists(m_runtime.Path(kTitle + ".lock")));
}

TEST_F(SingleInstanceTest, TheGuardFreesTheLockOnlyWhenItIsDestroyed)
{
    // On the heap, so that reset() picks the moment of destruction while the test goes on.
    auto guard = std::make_unique<CSingleInstance>(IDS_TITLE);
    EXPECT_STREQ(guard->m_szName, "");  // nothing loaded at construction
    ASSERT_TRUE(guard->IsFirstInstance());
    // The temporary lives to the end of the statement: its child is killed and reaped before the
    // guard is released below.
    EXPECT_FALSE(OtherStart().WasFirst());
    guard.reset();
    EXPECT_TRUE(OtherStart().WasFirst());
}

// Asked twice, the guard keeps its one lock and its answer (a second lock of its own would find
// the first, answer FALSE and keep the first held past the guard's end).
TEST_F(SingleInstanceTest, AskedAgainTheGuardGivesItsFirstAnswerAndHoldsOneLock)
{
    {
        CSingleInstance guard(IDS_TITLE);
        ASSERT_TRUE(guard.IsFirstInstance());
        EXPECT_TRUE(guard.IsFirstInstance());
    }
    // This start wins the free lock and dies with the statement, so the holder on the next line
    // can win it again.
    EXPECT_TRUE(OtherStart().WasFirst());
    OtherStart holder;
    ASSERT_TRUE(holder.WasFirst());
    CSingleInstance second(IDS_TITLE);
    // A refusal is repeatable too: the holder's child lives to the end of the test, so both
    // answers must be FALSE.
    EXPECT_FALSE(second.IsFirstInstance());
    EXPECT_FALSE(second.IsFirstInstance());
}

TEST_F(SingleInstanceTest, OfManySimultaneousStartsExactlyOneIsFirst)
{
    constexpr int kStarts = 12;
    // Nothing is written to `go`; closing it is the starting signal. `results` carries one byte
    // from each child back to the parent.
    int go[2], results[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kStarts; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            // Stays unset: the read returns 0 at end of file. That comes when the last write end
            // is closed, so each child must first close the copy it inherited, or it would wait
            // for itself.
            char c;
            (void)!::read(go[0], &c, 1);  // all start together when the pipe closes
            CSingleInstance guard(IDS_TITLE);
            const char answer = guard.IsFirstInstance() ? '1' : '0';
            (void)!::write(results[1], &answer, 1);
            ::pause();  // hold on, so a late start cannot find the lock free again
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    ::close(results[1]);
    int first = 0, answers = 0;
    char answer;
    // The children keep their write ends open while they pause, so no end of file comes after the
    // last answer; the count of 12 ends the loop.
    while (answers < kStarts && ::read(results[0], &answer, 1) == 1) {
        ++answers;
        first += answer == '1';
    }
    ::close(results[0]);
    // The winner may die only now that the answers are in; killed earlier, it would free the lock
    // for a child that had not asked yet.
    for (pid_t pid : children) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(answers, kStarts);
    EXPECT_EQ(first, 1);
}

TEST_F(SingleInstanceTest, AMissingNameStringIsAResourceError)
{
    // The constructor accepts an ID with no string behind it; the load, and so the exception,
    // comes with the first question.
    CSingleInstance guard(9999);
    EXPECT_THROW(guard.IsFirstInstance(), CResourceException);
    // The name is loaded before any lock is taken, so the failure leaves no handle behind.
    EXPECT_EQ(guard.m_hMutex, nullptr);
    EXPECT_THROW(guard.ActivatePrevious(9999), CResourceException);
}

TEST_F(SingleInstanceTest, AnUnusableRuntimeDirectoryIsAClearFailure)
{
    const std::string file = m_runtime.Write("plain-file", "x");
    // The mode is set by a chmod of its own because the umask does not apply to it, so the folder
    // really is writable by all.
    const std::string open = m_runtime.MakeDir("open-to-all");
    ::chmod(open.c_str(), 0777);
    const std::string link = m_runtime.Path("link");
    // The target is an ordinary directory, so the refusal must be due to the link itself.
    std::filesystem::create_directory_symlink(m_runtime.MakeDir("real"), link);
    const struct
    {
        std::string directory;
        const char* expected;
    } cases[] = {
        {"relative/dir", "is not an absolute path"},
        {file, "is not a directory"},
        {link, "is a symbolic link"},
        {open, "may be written by other users"},
        {m_runtime.Path("missing"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        ::setenv("XDG_RUNTIME_DIR", c.directory.c_str(), 1);
        CSingleInstance guard(IDS_TITLE);
        EXPECT_THROW(guard.IsFirstInstance(), CMemoryException) << c.directory;
        // The exception type is the same for each row; the reason and the directory are told apart
        // by the recorded detail.
        const CString detail = AfxGetLastErrorDetail();
        EXPECT_NE(detail.Find(c.expected), -1) << detail.GetString();
        EXPECT_NE(detail.Find(c.directory.c_str()), -1) << detail.GetString();
    }
}

TEST_F(SingleInstanceTest, WithoutARuntimeDirectoryAPrivateOneUnderTmpIsMade)
{
    TempTree tmp;
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", tmp.Root().c_str(), 1);
    {
        CSingleInstance guard(IDS_TITLE);
        EXPECT_TRUE(guard.IsFirstInstance());
        EXPECT_FALSE(OtherStart().WasFirst());
    }
    const std::string dir = tmp.Path("runtime-" + std::to_string(::geteuid()));
    struct stat st {};
    // lstat, not stat: a symbolic link to a directory would pass for a directory with stat.
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Somebody else's link or folder in its place is refused, not followed or used; the start
    // goes on with a private folder below the user's cache folder, the same for every start.
    ::setenv("XDG_CACHE_HOME", tmp.Path("cache").c_str(), 1);
    const std::string fallback = tmp.Path("cache/quenvik-runtime/" + kTitle + ".lock");
    // The folder is made in either case, but giving it to another user takes root. False tells the
    // loop to skip the case.
    const auto otherUsersFolder = [&] {
        std::filesystem::create_directory(dir);
        return RunningAsRoot() && ::chown(dir.c_str(), 65534, 65534) == 0;
    };
    for (const char* taken : {"a link", "another user's folder"}) {
        std::filesystem::remove_all(dir);
        // Cleared each round, so that a lock file found there later was made in this round and not
        // left by the one before.
        std::filesystem::remove_all(tmp.Path("cache"));
        if (std::string(taken) == "a link") {
            std::filesystem::create_directory_symlink(tmp.MakeDir("elsewhere"), dir);
        } else if (!otherUsersFolder()) {
            std::printf("not root: no folder of another user's to refuse\n");
            continue;
        }
        {
            CSingleInstance guard(IDS_TITLE);
            EXPECT_TRUE(guard.IsFirstInstance()) << taken;
            // A second start must reach the same fallback folder by itself; with a folder of its
            // own it would wrongly be first.
            EXPECT_FALSE(OtherStart().WasFirst()) << taken;
        }
        EXPECT_TRUE(std::filesystem::exists(fallback)) << taken;
        EXPECT_FALSE(std::filesystem::exists(tmp.Path("elsewhere/" + kTitle + ".lock"))) << taken;
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + kTitle + ".lock")) << taken;
    }
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("TMPDIR");
}

TEST(LockFileNameTest, NamesBecomeOneSafeFileNameAndStayApart)
{
    EXPECT_EQ(AfxFileNameFor("Quenvik Calculation - "), "Quenvik Calculation - ");
    // The percent sign is escaped as well, so a name that already holds the text "%2F" cannot meet
    // one that holds a slash.
    EXPECT_EQ(AfxFileNameFor("a/b%c\nd"), "a%2Fb%25c%0Ad");
    // Escaping the first dot is enough: the result no longer means the parent directory.
    EXPECT_EQ(AfxFileNameFor(".."), "%2E.");
    // The two long names differ only in their last character, far past the 200-byte limit. Plain
    // cutting would make them equal, and two programs would share one lock.
    const CString longName(std::string(300, 'x') + "é");
    const CString cut = AfxFileNameFor(longName);
    EXPECT_LE(cut.GetLength(), 200);
    EXPECT_NE(cut, AfxFileNameFor(CString(std::string(300, 'x') + "è")));
}

// ---- the window search ---------------------------------------------------------------------

namespace {
// A desktop made of a list of titles. A window's ID is its index plus 100, so an ID mistaken for
// an index fails in at(); activations are recorded as indexes, to compare with the tables
// directly.
class FakeDesktop : public CDesktopWindows
{
public:
    explicit FakeDesktop(std::vector<std::string> titles) : m_titles(std::move(titles)) {}
    std::vector<Id> FrontToBack() override
    {
        std::vector<Id> ids;
        for (Id i = 0; i < m_titles.size(); ++i)
            ids.push_back(i + 100);
        return ids;
    }
    CString Title(Id window) override { return CString(m_titles.at(window - 100)); }
    void Activate(Id window) override { m_activated.push_back(static_cast<int>(window - 100)); }

    std::vector<std::string> m_titles;
    std::vector<int> m_activated;
};

// Repeats a string rather than a char, since "é" is two bytes in UTF-8.
std::string Repeat(const std::string& unit, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}
}  // namespace

TEST(WindowSearchTest, TheFrontmostTitleContainingTheTextWithinItsFirst254BytesIsActivated)
{
    const struct
    {
        const char* what;
        // The title is 22 bytes: after 232 letters it ends at byte 254 and matches; after 233 its
        // last space is byte 255, so the search goes on to the next window. 117 times "é" is 234
        // bytes, which puts the end at 256.
        std::vector<std::string> titles;  // front to back
        std::vector<int> activated;
    } cases[] = {
        {"no windows", {}, {}},
        {"empty and one-character titles", {"", "Q"}, {}},
        {"the text alone (no directory chosen)", {"", "Editor", kTitle}, {2}},
        {"inside a longer title", {"Terminal", "Quenvik Calculation - /media/disc"}, {1}},
        {"another program's window in front wins", {"notes: Quenvik Calculation - x", kTitle + "/media"}, {0}},
        {"case counts", {"quenvik calculation - /x", "QUENVIK CALCULATION - "}, {}},
        {"ending at byte 254", {std::string(232, 'a') + kTitle}, {0}},
        {"past byte 254", {std::string(233, 'a') + kTitle, kTitle}, {1}},
        {"non-ASCII around it", {"Übersicht — " + kTitle + "/mnt/Fotos/Ærø"}, {0}},
        {"cut past 254 bytes of two-byte characters", {Repeat("é", 117) + kTitle}, {}},
    };
    for (const auto& c : cases) {
        FakeDesktop desktop(c.titles);
        TestBackend().m_pDesktopWindows = &desktop;
        CSingleInstance guard(IDS_TITLE);
        guard.ActivatePrevious(IDS_TITLE);
        // The backend holds a plain pointer to a local object, so it is cleared before the desktop
        // goes out of scope.
        TestBackend().m_pDesktopWindows = nullptr;
        EXPECT_EQ(desktop.m_activated, c.activated) << c.what;
        EXPECT_EQ(guard.m_hMutex, nullptr) << "the search touches no lock";
    }
}

TEST(WindowSearchTest, TitlesAreCutOnACharacterBoundary)
{
    FakeDesktop desktop({std::string(253, 'a') + "é!"});
    TestBackend().m_pDesktopWindows = &desktop;
    HWND window = nullptr;
    // Returning FALSE stops the enumeration at the first window; its handle comes out through the
    // LPARAM because a lambda used as a callback cannot capture.
    EnumWindows([](HWND w, LPARAM data) { *reinterpret_cast<HWND*>(data) = w; return FALSE; },
                reinterpret_cast<LPARAM>(&window));
    // Room for 254 bytes and the terminating null. After 253 letters one byte is left, too few for
    // the two of "é", so the text ends before it.
    char title[255];
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 253);  // é would not fit whole
    EXPECT_EQ(std::string(title), std::string(253, 'a'));
    EXPECT_EQ(GetWindowTextA(window, title, 3), 2);
    TestBackend().m_pDesktopWindows = nullptr;
}
