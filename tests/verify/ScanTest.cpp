// The directory scan: which files a tree gives and in which order.
#include "tests/verify/VerifyFixture.h"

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

TEST_F(ScanTest, LinksFifosAndCycles)
{
    m_tree.Write("d/a.txt", "a");
    m_tree.Write("d/sub/b.txt", "b");
    m_tree.Write("other/o.txt", "o");
    ASSERT_EQ(::symlink("..", m_tree.Path("d/sub/up").c_str()), 0);             // a cycle
    ASSERT_EQ(::symlink("../other", m_tree.Path("d/linked").c_str()), 0);      // a linked directory
    ASSERT_EQ(::symlink("gone.txt", m_tree.Path("d/dangling").c_str()), 0);    // listed, fails later
    ASSERT_EQ(::mkfifo(m_tree.Path("d/pipe").c_str(), 0644), 0);              // never listed
    Select(m_tree.Path("d"));
    ASSERT_TRUE(m_dialog.BuildFileList());
    EXPECT_EQ(FileList(), (std::vector<std::string>{m_tree.Path("d/a.txt"), m_tree.Path("d/dangling"),
                                                    m_tree.Path("d/linked/o.txt"), m_tree.Path("d/sub/b.txt")}));
}

int ScanAsThisUser(const char* root)
{
    CVerifyDlg dialog;
    dialog.Create();
    dialog.m_strDirectory = root;
    const BOOL found = dialog.BuildFileList();
    return found ? dialog.m_FileList.GetCount() : 0;
}

TEST_F(ScanTest, UnreadableDirectoryIsSkippedSilently)
{
    m_tree.Write("r/ok.txt", "x");
    m_tree.Write("r/closed/hidden.txt", "x");
    ::chmod(m_tree.Root().c_str(), 0755);
    ::chmod(m_tree.Path("r").c_str(), 0755);
    ::chmod(m_tree.Path("r/closed").c_str(), 0);
    const std::string root = m_tree.Path("r");
    const int found = RunningAsRoot() ? RunAsUnprivileged(&ScanAsThisUser, root.c_str()) : ScanAsThisUser(root.c_str());
    if (found == 125)
        GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(found, 1);
}

}  // namespace
