// The directory scan: which files a tree gives and in which order.
#include "tests/ui/VerifyFixture.h"
#include "verify/RunObserver.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <pthread.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

class ScanTest : public VerifyFixture
{
protected:
    std::vector<std::string> FileList()
    {
        std::vector<std::string> files;
        for (POSITION p = m_dialog.m_FileList.GetHeadPosition(); p;)
            files.emplace_back(m_dialog.m_FileList.GetNext(p).View());
        return files;
    }
};

TEST_F(ScanTest, OrderIsByFullPathIgnoringCase)
{
    m_tree.Write("T/b.txt", "b");
    m_tree.Write("T/A.TXT", "a");
    m_tree.Write("T/sub/c.txt", "c");
    // Hidden files and folders are like any other: only "." and ".." are not descended.
    m_tree.Write("T/.hidden", "");
    m_tree.Write("T/.git/d.txt", "d");
    m_tree.Write("T/..two/e.txt", "e");
    Select(m_tree.Path("T"));
    ASSERT_TRUE(m_dialog.BuildFileList());
    EXPECT_EQ(FileList(), (std::vector<std::string>{m_tree.Path("T/..two/e.txt"), m_tree.Path("T/.git/d.txt"),
                                                    m_tree.Path("T/.hidden"), m_tree.Path("T/A.TXT"),
                                                    m_tree.Path("T/b.txt"), m_tree.Path("T/sub/c.txt")}));
    EXPECT_EQ(m_dialog.m_ResultList.GetCount(), 0);

    // Again, unchanged; then names that differ only in case, which Linux allows side by side.
    ASSERT_TRUE(m_dialog.BuildFileList());
    EXPECT_EQ(FileList().size(), 6u);
    m_tree.Write("T/a.txt", "second a");
    ASSERT_TRUE(m_dialog.BuildFileList());
    ASSERT_EQ(FileList().size(), 7u);
    EXPECT_EQ(FileList()[3], m_tree.Path("T/A.TXT"));
    EXPECT_EQ(FileList()[4], m_tree.Path("T/a.txt"));
}

TEST_F(ScanTest, NothingToListGivesOneLine)
{
    m_tree.MakeDir("onlyDirs/a/b");
    m_tree.MakeDir("onlyDirs/c");
    for (const std::string& dir : {m_tree.Path("onlyDirs"), m_tree.Path("missing")}) {
        m_dialog.m_ResultList.AddString("an earlier line");
        Select(dir);
        EXPECT_FALSE(m_dialog.BuildFileList());
        EXPECT_EQ(Lines(), std::vector<std::string>{"No files in directory tree or drive not ready."});
        EXPECT_EQ(m_dialog.m_FileList.GetCount(), 0);
    }
    EXPECT_TRUE(m_backend->m_messages.empty());
}

TEST_F(ScanTest, LinksFifosAndPseudoFiles)
{
    m_tree.Write("d/a.txt", "a");
    m_tree.Write("d/sub/b.txt", "b");
    m_tree.Write("other/o.txt", "o");
    ASSERT_EQ(::symlink("..", m_tree.Path("d/sub/up").c_str()), 0);             // a cycle
    ASSERT_EQ(::symlink("../other", m_tree.Path("d/linked").c_str()), 0);      // a linked directory
    ASSERT_EQ(::symlink("gone.txt", m_tree.Path("d/dangling").c_str()), 0);    // leads nowhere: never listed
    ASSERT_EQ(::symlink("self", m_tree.Path("d/self").c_str()), 0);            // nor does a loop
    ASSERT_EQ(::mkfifo(m_tree.Path("d/pipe").c_str(), 0644), 0);              // never listed
    // Views of kernel state, not stored data: never listed, never entered.
    for (const char* target : {"/proc/self/pagemap", "/proc/kmsg", "/proc/self", "/sys/class", "/sys/kernel/mm"})
        ASSERT_EQ(::symlink(target, m_tree.Path("d/kernel" + std::to_string(std::hash<std::string>()(target) % 1000)).c_str()), 0);
    Select(m_tree.Path("d"));
    ASSERT_TRUE(m_dialog.BuildFileList());
    EXPECT_EQ(FileList(), (std::vector<std::string>{m_tree.Path("d/a.txt"), m_tree.Path("d/linked/o.txt"),
                                                    m_tree.Path("d/sub/b.txt")}));
    EXPECT_EQ(m_dialog.m_nUnreadableFolders, 0);

    for (const char* pseudo : {"/proc", "/sys/kernel"}) {
        Select(pseudo);
        EXPECT_FALSE(m_dialog.BuildFileList()) << pseudo;
    }
}

// Calls `onListed` with the number of files the scan has found and the last of them, each time
// it finds one.
struct ScanWatcher : CRunObserver
{
    void OnScanProgress(int nFilesFound, const CString& strLastFound) override
    {
        if (onListed)
            onListed(nFilesFound, std::string(strLastFound.View()));
    }
    std::function<void(int, const std::string&)> onListed;
};

// What `body`, run in a child process with a mount namespace of its own and a proc file system
// mounted at `at`, handed to `finish` (which ends the child); or why no such mount can be had
// here (a skip).
struct ProcMountRun
{
    std::string skip, report;
    int status = -1;  // the child's exit status, -1 when it did not exit
};

using Finish = std::function<void(const std::string& report)>;
ProcMountRun WithProcMountedAt(const std::string& at, const std::function<void(const Finish&)>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {"no pipe", {}, -1};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const auto send = [&](const std::string& text) {
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t n = ::write(channel[1], text.data() + done, text.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
        };
        const auto refused = [&](const char* what) {
            send(std::string("S") + what + ": " + std::strerror(errno));
            ::_exit(0);
        };
        // Root needs only a mount namespace; anyone else takes a user namespace, and a PID
        // namespace whose first process may mount the proc that shows it.
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) {
            const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWPID) != 0)
                refused("unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWPID)");
            for (const auto& [file, text] : {std::pair<const char*, std::string>{"/proc/self/setgroups", "deny"},
                                             {"/proc/self/uid_map", "0 " + uid + " 1"},
                                             {"/proc/self/gid_map", "0 " + gid + " 1"}}) {
                const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
                if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                    refused(file);
                ::close(fd);
            }
            const pid_t first = ::fork();
            if (first < 0)
                refused("fork");
            if (first > 0) {
                int status = 0;
                ::waitpid(first, &status, 0);
                ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
            }
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            refused("mount --make-rprivate /");
        if (::mount("proc", at.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            refused("mount -t proc");
        ::alarm(60);  // a guard against a hang
        body([&](const std::string& report) {
            send("R" + report);
            ::_exit(0);
        });
        ::_exit(0);
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        return {"no fork", {}, -1};
    }
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ProcMountRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!got.empty() && got[0] == 'S')
        run.skip = got.substr(1);
    else if (!got.empty())
        run.report = got.substr(1);
    return run;
}

// A pseudo file system met on the way down (not at the start, not through a link) is not entered.
TEST_F(ScanTest, APseudoFileSystemMountedBelowIsNotEntered)
{
    m_tree.Write("m/a.txt", "a");
    const std::string at = m_tree.MakeDir("m/sub/proc");
    Select(m_tree.Path("m"));
    const ProcMountRun run = WithProcMountedAt(at, [&](const Finish& finish) {
        // A walk into proc would list thousands of files (and follow its links out to the whole
        // system): the second file found ends it.
        ScanWatcher watcher;
        std::string listed = "the scan went on to more files than the tree has:\n";
        watcher.onListed = [&](int files, const std::string& last) {
            listed += last + "\n";
            if (files >= 2)
                finish(listed);
        };
        CStringList files;
        const CTreeScan scan = ScanTree(m_tree.Path("m").c_str(), files, &watcher);
        std::string report = files.IsEmpty() ? "no files\n" : "";
        for (POSITION pos = files.GetHeadPosition(); pos;)
            report += std::string(files.GetNext(pos).View()) + "\n";
        finish(report + "unreadable folders: " + std::to_string(scan.unreadableFolders.size()) + "\n");
    });
    if (!run.skip.empty())
        GTEST_SKIP() << "no proc file system can be mounted in a namespace of the test's own here (" << run.skip << ")";
    EXPECT_EQ(run.status, 0) << "the walk did not end: it went into the proc file system";
    EXPECT_EQ(run.report, m_tree.Path("m/a.txt") + "\nunreadable folders: 0\n");
}

TEST_F(ScanTest, EachDirectoryOnceUnderTheFirstPathThatReachesIt)
{
    const auto link = [&](const std::string& target, const std::string& at) {
        ASSERT_EQ(::symlink(target.c_str(), m_tree.Path(at).c_str()), 0);
    };
    // Two links at each of 16 levels to the next: 65,536 paths to the last, one directory.
    const auto doubledChain = [&] {
        for (int i = 0; i <= 16; ++i) {
            m_tree.Write("chain/l" + std::to_string(i) + "/f", std::to_string(i));
            if (i > 0) {
                link("../l" + std::to_string(i), "chain/l" + std::to_string(i - 1) + "/b");
                link("../l" + std::to_string(i), "chain/l" + std::to_string(i - 1) + "/a");
            }
        }
    };
    std::vector<std::string> chainFiles{"/f"};
    for (std::string path = "/a"; chainFiles.size() <= 16; path += "/a")
        chainFiles.push_back(path + "/f");

    const struct
    {
        const char* name;
        const char* root;
        std::function<void()> make;
        std::vector<std::string> files;  // relative to the root, in order
    } cases[] = {
        {"two links to one directory: the first in order", "diamond/d",
         [&] {
             m_tree.Write("diamond/out/o.txt", "o");
             m_tree.MakeDir("diamond/d");
             link("../out", "diamond/d/x2");
             link("../out", "diamond/d/x1");
         },
         {"/x1/o.txt"}},
        {"a link never hides the tree's own path", "alias",
         [&] {
             m_tree.Write("alias/real/r.txt", "r");
             link("real", "alias/Alias");
         },
         {"/real/r.txt"}},
        {"links found below links come a round later", "rounds/d",
         [&] {
             m_tree.Write("rounds/o1/one", "1");
             m_tree.Write("rounds/o2/two", "2");
             m_tree.MakeDir("rounds/d");
             link("../o2", "rounds/o1/m");
             link("../o1", "rounds/d/l");
             link("../o2", "rounds/d/m2");
         },
         {"/l/one", "/m2/two"}},
        {"a chain of doubled links", "chain/l0", doubledChain, chainFiles},
    };
    for (const auto& c : cases) {
        c.make();
        const std::string root = m_tree.Path(c.root);
        Select(root);
        ASSERT_TRUE(m_dialog.BuildFileList()) << c.name;
        std::vector<std::string> relative;
        for (const std::string& file : FileList())
            relative.push_back(file.substr(root.size()));
        std::sort(relative.begin(), relative.end());
        std::vector<std::string> expected = c.files;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(relative, expected) << c.name;
        EXPECT_EQ(m_dialog.m_nUnreadableFolders, 0) << c.name;
    }
}

// Runs BuildFileList on a thread with a small stack: a scan that recursed would overflow it.
BOOL BuildOnSmallStack(CVerifyDlg& dialog)
{
    struct Call
    {
        CVerifyDlg* dialog;
        BOOL result;
    } call{&dialog, FALSE};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    const auto body = [](void* p) -> void* {
        auto* c = static_cast<Call*>(p);
        c->result = c->dialog->BuildFileList();
        return nullptr;
    };
    if (pthread_create(&thread, &attributes, body, &call) != 0)
        ADD_FAILURE() << "no thread";
    else
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return call.result;
}

TEST_F(ScanTest, AnyDepthOnAFixedStack)
{
    // A chain of 3,000 levels with a file at the bottom; the first 100 levels also hold a
    // folder with a file each, listed after the deep chain, when most parents' descriptors
    // have been given back and must be reached again.
    const int depth = 3000, withSide = 100;
    std::string path = m_tree.MakeDir("deep");
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    std::vector<std::string> expected;
    for (int level = 0; level < depth; ++level) {
        if (level < withSide) {
            ASSERT_EQ(::mkdirat(fd, "side", 0755), 0);
            const int file = ::openat(fd, "side/f", O_CREAT | O_WRONLY, 0644);
            ASSERT_EQ(::write(file, "s", 1), 1);
            ::close(file);
            expected.push_back(path + "/side/f");
        }
        ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        path += "/d";
    }
    const int file = ::openat(fd, "bottom", O_CREAT | O_WRONLY, 0644);
    ::close(file);
    ::close(fd);
    expected.push_back(path + "/bottom");

    Select(m_tree.Path("deep"));
    ASSERT_TRUE(BuildOnSmallStack(m_dialog));
    std::vector<std::string> files = FileList();
    std::sort(files.begin(), files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(m_dialog.m_nUnreadableFolders, 0);
}

// A walk deeper than the folders it keeps open reaches a folder again on its way back up: one
// replaced meanwhile has its remaining subfolders reported unreadable, not listed from what
// stands there now.
TEST_F(ScanTest, AFolderReplacedWhileFarBelowIsNotListedFromItsReplacement)
{
    // Two chains deeper than the folders the walk keeps open, side by side in w/k: at the bottom
    // of the one walked first, k has given its descriptor back and has the other still to list.
    std::string chain;
    for (int level = 0; level < 40; ++level)
        chain += "/c";
    m_tree.Write("w/top", "t");
    for (const char* name : {"a", "b"})
        m_tree.Write(std::string("w/k/") + name + chain + "/bottom", name);

    // Once the first bottom is found, k is replaced by a new folder which the walked chain is
    // moved into, beside a folder named like the chain still to list: the way back up (".."
    // from the bottom) and k's path both lead to the replacement.
    ScanWatcher watcher;
    std::string walked;
    watcher.onListed = [&](int, const std::string& last) {
        if (!walked.empty() || last.find("/k/") == std::string::npos)
            return;
        walked = std::string(1, last[m_tree.Path("w/k/").size()]);
        const std::string other = walked == "a" ? "b" : "a";
        std::filesystem::rename(m_tree.Path("w/k"), m_tree.Path("gone"));
        m_tree.MakeDir("w/k");
        std::filesystem::rename(m_tree.Path("gone/" + walked), m_tree.Path("w/k/" + walked));
        m_tree.Write("w/k/" + other + "/planted", "p");
    };
    CStringList files;
    const CTreeScan scan = ScanTree(m_tree.Path("w").c_str(), files, &watcher);
    ASSERT_FALSE(walked.empty()) << "the first chain's bottom was never found";
    std::vector<std::string> listed;
    for (POSITION pos = files.GetHeadPosition(); pos;)
        listed.emplace_back(files.GetNext(pos).View());
    EXPECT_EQ(listed, (std::vector<std::string>{m_tree.Path("w/k/" + walked + chain + "/bottom"), m_tree.Path("w/top")}));
    EXPECT_EQ(scan.unreadableFolders.size(), 1u);
    EXPECT_EQ(scan.strFirstUnreadableFolder.View(), m_tree.Path("w/k"));
}

}  // namespace
