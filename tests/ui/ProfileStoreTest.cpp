// The QSettings profile store on real files: missing values, byte-exact texts read back by a
// new process, unwritable settings, and lock files left behind or held.
#include "platform/qt/QtProfileStore.h"
#include "tests/support/TempTree.h"

#include <QLockFile>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// ReadAtNextStart sets this in its child, and the ConfigHome constructor looks for it at startup.
constexpr const char* kReaderVariable = "QUENVIK_TEST_READ_SAVEDPATH";
// Generous against the bounded wait of a write, far below QSettings' own half minute.
constexpr unsigned kHangGuardSeconds = 20;

// Both conversions go by length and not by a terminator, so the bytes pass through unaltered.
CString Text(const std::string& text) { return CString(text.data(), static_cast<int>(text.size())); }
std::string Std(const CString& text) { return std::string(text.View()); }

// This test program's settings live in a folder of their own. Started with kReaderVariable
// naming an application, the program is instead "the next start": it prints that application's
// SAVEDPATH and ends before any test runs.
struct ConfigHome
{
    // A pointer, because the reader start must not create a folder of its own: it returns to the
    // settings of the test that launched it through the inherited XDG_CONFIG_HOME.
    std::unique_ptr<TempTree> folder;
    ConfigHome()
    {
        if (const char* application = std::getenv(kReaderVariable)) {
            const auto value = CQtProfileStore().Read("Quenvik", application, "USERSETTINGS", "SAVEDPATH");
            // Written by length and with no newline added, so the parent receives exactly the
            // stored bytes.
            if (value)
                std::fwrite(value->GetString(), 1, static_cast<std::size_t>(value->GetLength()), stdout);
            // _exit does not flush stdio, so without this the value would be lost. Exit code 0
            // means a value was found, even an empty one, and 3 means nothing is stored.
            std::fflush(stdout);
            ::_exit(value ? 0 : 3);
        }
        folder = std::make_unique<TempTree>();
        ::chmod(folder->Root().c_str(), 0755);  // an unprivileged child must reach its settings
        ::setenv("XDG_CONFIG_HOME", folder->Root().c_str(), 1);
    }
};
// Built during static initialisation, before main, which is why the reader start can end without
// gtest ever running.
const ConfigHome g_configHome;

std::string SettingsFolder(const std::string& registryKey) { return g_configHome.folder->Root() + "/" + registryKey; }
std::string SettingsFile(const std::string& registryKey, const std::string& application)
{
    return SettingsFolder(registryKey) + "/" + application + ".conf";
}

std::string Contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// SAVEDPATH of `application` as a new process of the program reads it.
std::optional<std::string> ReadAtNextStart(const std::string& application)
{
    // The child writes its standard output into this pipe and starts the same executable again
    // through /proc/self/exe. Exit code 127 means that exec failed.
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::setenv(kReaderVariable, application.c_str(), 1);
        ::execl("/proc/self/exe", "/proc/self/exe", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string value;
    char buffer[256];
    // Reads until end of file, which arrives only because the parent has closed its own copy of
    // the write end. Reading comes before waitpid so that a child with much output cannot block on
    // a full pipe.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        value.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Code 3 is a normal answer and gives nullopt; a signal or 127 fails the test as well. A
    // stored empty text comes back as "" and not as nullopt.
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3)) << status;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return value;
}

// Runs `body` in a child process that is killed if it hangs; its exit code, or -1.
int RunGuarded(const std::function<int()>& body)
{
    // The alarm's signal kills a hanging child, which then did not exit normally and yields -1. A
    // gtest failure inside the child would not reach the parent, so the body has to report through
    // its exit code. _exit keeps the child from running the static destructors it inherited.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(kHangGuardSeconds);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ProfileStoreTest : public ::testing::Test
{
protected:
    // An application name of its own per test, so each starts without settings.
    std::string Application() const
    {
        return std::string("ProfileStore") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    bool Write(const std::string& application, const std::string& value)
    {
        return m_store.Write("Quenvik", Text(application), "USERSETTINGS", "SAVEDPATH", Text(value));
    }
    std::optional<std::string> Read(const std::string& application, const char* entry = "SAVEDPATH")
    {
        const auto value = m_store.Read("Quenvik", Text(application), "USERSETTINGS", entry);
        return value ? std::optional<std::string>(Std(*value)) : std::nullopt;
    }

    // gtest builds a fresh fixture for each test, so no store object is carried from one to the
    // next.
    CQtProfileStore m_store;
};

TEST_F(ProfileStoreTest, NothingStoredReadsAsNothingAndReadingCreatesNoFile)
{
    const std::string application = Application();
    EXPECT_EQ(Read(application), std::nullopt);
    EXPECT_EQ(ReadAtNextStart(application), std::nullopt);
    // Checked before the write below, which does create the file.
    EXPECT_FALSE(std::filesystem::exists(SettingsFile("Quenvik", application)));

    // Now the file and the section exist but the entry does not, and that must still read as
    // nothing.
    EXPECT_TRUE(m_store.Write("Quenvik", Text(application), "USERSETTINGS", "OTHER", "x"));
    EXPECT_EQ(Read(application), std::nullopt);
    EXPECT_EQ(ReadAtNextStart(application), std::nullopt);
}

TEST_F(ProfileStoreTest, TextsComeBackByteForByteAtTheNextStart)
{
    const std::string application = Application();
    // Many of these carry characters with a meaning in an INI file: separators, quotes,
    // backslashes, comment and section marks, and the "@ByteArray(" notation of QSettings. The one
    // with a line break would add an OTHER entry if it were written raw.
    const std::string values[] = {
        "/media/user/DISC",
        "",
        "/",
        " spaces around ",
        "/a,b/c, d;e=f",
        "\"quoted\" and \\backslash\\",
        "#not a comment",
        "@ByteArray(looks like one)",
        "[USERSETTINGS]",
        "/one\nOTHER=injected",
        "/home/user/caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC",  // UTF-8
        "/media/caf\xE9/\xFF\xFE",                          // not UTF-8 (Latin-1 bytes)
        "/cut/\xC3",                                        // a UTF-8 sequence cut short
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(Write(application, value));
        EXPECT_EQ(Read(application), value);
        // The read above, in the same process, may be served from memory; only a new process
        // proves what the file holds.
        EXPECT_EQ(ReadAtNextStart(application), value);
        // Stays missing through all the values, so no text has spilled into an entry of its own.
        EXPECT_EQ(Read(application, "OTHER"), std::nullopt);
    }
    // Valid UTF-8 stays readable in the file.
    EXPECT_TRUE(Write(application, "/media/user/DISC"));
    // The exact contents also show that the last write replaced the earlier values and left
    // nothing of them behind.
    EXPECT_EQ(Contents(SettingsFile("Quenvik", application)), "[USERSETTINGS]\nSAVEDPATH=/media/user/DISC\n");
}

TEST_F(ProfileStoreTest, UnwritableSettingsFailAndKeepTheOldFile)
{
    struct Case
    {
        const char* what;
        const char* registryKey;
        mode_t folderMode, fileMode;
    };
    // Each case has a single obstacle: first a read-only folder around a writable file, then a
    // read-only file in a folder open to everyone.
    const Case cases[] = {
        {"folder not writable", "QuenvikReadOnlyFolder", 0555, 0666},
        {"file not writable", "QuenvikReadOnlyFile", 0777, 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = SettingsFile(c.registryKey, "Quenvik");
        // The old value must be written while access is still open; the modes are tightened only
        // afterwards.
        ASSERT_TRUE(m_store.Write(c.registryKey, "Quenvik", "USERSETTINGS", "SAVEDPATH", "/old/path"));
        const std::string before = Contents(file);
        ::chmod(file.c_str(), c.fileMode);
        ::chmod(SettingsFolder(c.registryKey).c_str(), c.folderMode);

        // As a user without access: the old value reads, the write fails, and the failed value
        // does not show up in later reads of the same process.
        const int failures = RunAsUnprivileged(
            [](const char* registryKey) {
                CQtProfileStore store;
                // Each failed check sets its own bit, so one exit code can report several: 6 would
                // mean that the write claimed success and the new value was read back.
                int failed = 0;
                if (store.Read(registryKey, "Quenvik", "USERSETTINGS", "SAVEDPATH") != CString("/old/path"))
                    failed |= 1;
                if (store.Write(registryKey, "Quenvik", "USERSETTINGS", "SAVEDPATH", "/new/longer/path"))
                    failed |= 2;
                if (store.Read(registryKey, "Quenvik", "USERSETTINGS", "SAVEDPATH") != CString("/old/path"))
                    failed |= 4;
                return failed;
            },
            c.registryKey);
        EXPECT_EQ(failures, 0) << "1: old value not read, 2: write reported success, 4: failed value read back";
        EXPECT_EQ(Contents(file), before);
        // In the second case the folder does allow a lock file to be created, so a failed write
        // must also clear it away.
        EXPECT_FALSE(std::filesystem::exists(file + ".lock"));
        ::chmod(SettingsFolder(c.registryKey).c_str(), 0755);
    }
}

TEST_F(ProfileStoreTest, ALockFileNobodyHoldsDoesNotStopAWrite)
{
    // Zeroed, and filled to one byte less than its size, so the name is terminated even if
    // gethostname cuts it short.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // A child that ends at once supplies a process id no longer in use. The waitpid matters,
    // because an unreaped child would still occupy its id.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    struct Case
    {
        const char* what;
        std::string contents;
    };
    // A QLockFile begins with the process id, the application name and the host name, one to a
    // line. The first case names this host, so the id can be checked here; the second names a host
    // where it cannot.
    const Case cases[] = {
        {"left by a process that has ended", std::to_string(ended) + "\nquenvik\n" + host + "\n"},
        {"left on another host", "4242\nquenvik\nanother-host.invalid\n"},
        {"empty", ""},
    };
    const std::string application = Application();
    const std::string file = SettingsFile("Quenvik", application);
    // Creates the settings folder, which the lock files below need to exist.
    ASSERT_TRUE(Write(application, "/before"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of the statement, so the lock file is complete
        // before the write starts.
        std::ofstream(file + ".lock", std::ios::binary) << c.contents;
        const std::string value = std::string("/after/") + c.what;
        // A write that waited on the lock past the guard would give -1, and one that gave up would
        // give 1.
        EXPECT_EQ(RunGuarded([&] { return Write(application, value) ? 0 : 1; }), 0);
        EXPECT_EQ(ReadAtNextStart(application), value);
        EXPECT_FALSE(std::filesystem::exists(file + ".lock"));
    }
}

TEST_F(ProfileStoreTest, ALockHeldByALiveProcessFailsTheWriteInsteadOfWaiting)
{
    const std::string application = Application();
    const std::string file = SettingsFile("Quenvik", application);
    ASSERT_TRUE(Write(application, "/before"));
    const std::string before = Contents(file);

    // The held pipe carries the child's report that it has the lock; the release pipe tells the
    // child, by end of file, to finish.
    int held[2], release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    // The child drops its copy of the release pipe's write end first; while it kept one, its own
    // read could never see end of file.
    if (holder == 0) {
        ::close(release[1]);
        QLockFile lock(QString::fromStdString(file + ".lock"));
        // A timeout of 0 tries once without waiting, so the report comes at once either way.
        const char ok = lock.tryLock(0) ? 'y' : 'n';
        (void)!::write(held[1], &ok, 1);
        char done;
        (void)!::read(release[0], &done, 1);  // until the test closes its end
        ::_exit(0);
    }
    ::close(release[0]);
    // The read blocks until the child has reported, so the write below is sure to meet a held
    // lock. Starting from 'n' makes a failed read stop the test.
    char ok = 'n';
    (void)!::read(held[0], &ok, 1);
    ASSERT_EQ(ok, 'y');

    // The result is turned round here: 0 means the write failed in time, 1 that it succeeded
    // despite the lock, and -1 that it hung.
    EXPECT_EQ(RunGuarded([&] { return Write(application, "/while held") ? 1 : 0; }), 0);
    EXPECT_EQ(Contents(file), before);

    ::close(release[1]);
    ::waitpid(holder, nullptr, 0);
    // The holder left through _exit, which skips the QLockFile destructor, so its lock file is
    // still there. This write has to get past it as one left by an ended process.
    EXPECT_TRUE(Write(application, "/after release"));
    EXPECT_EQ(ReadAtNextStart(application), "/after release");
}

}  // namespace
