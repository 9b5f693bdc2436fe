// The directory scan: which files a tree gives and in which order.
#include "tests/verify/VerifyFixture.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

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
    m_tree.Write("T/.hidden", "");  // hidden files are files like any other
    Select(m_tree.Path("T"));
    ASSERT_TRUE(m_dialog.BuildFileList());
    EXPECT_EQ(FileList(), (std::vector<std::string>{m_tree.Path("T/.hidden"), m_tree.Path("T/A.TXT"),
                                                    m_tree.Path("T/b.txt"), m_tree.Path("T/sub/c.txt")}));
    EXPECT_EQ(m_dialog.m_ResultList.GetCount(), 0);

    // Again, unchanged; then names that differ only in case, which Linux allows side by side.
    ASSERT_TRUE(m_dialog.BuildFileList());
    EXPECT_EQ(FileList().size(), 4u);
    m_tree.Write("T/a.txt", "second a");
    ASSERT_TRUE(m_dialog.BuildFileList());
    ASSERT_EQ(FileList().size(), 5u);
    EXPECT_EQ(FileList()[1], m_tree.Path("T/A.TXT"));
    EXPECT_EQ(FileList()[2], m_tree.Path("T/a.txt"));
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

}  // namespace
