// The writer that replaces a file whole or not at all.
#include "platform/posix/CAtomicFile.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A link or a FIFO that took the target's name while the text was written is not replaced.
TEST(CAtomicFile, ReplacesOnlyARegularFile)
{
    TempTree tree;
    const std::string kept = tree.Write("kept", "earlier");
    const std::string target = tree.Write("target", "old");
    {
        CAtomicFile file(target.c_str());
        file.Write("new", 3);
        file.Commit();
    }
    EXPECT_EQ(ReadFile(target), "new");

    for (const mode_t type : {S_IFLNK, S_IFIFO}) {
        std::filesystem::remove(target);
        CAtomicFile file(target.c_str());
        file.Write("new", 3);
        ASSERT_EQ(type == S_IFLNK ? ::symlink(kept.c_str(), target.c_str()) : ::mkfifo(target.c_str(), 0644), 0);
        EXPECT_THROW(file.Commit(), CFileException) << type;
        struct stat status;
        ASSERT_EQ(::lstat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, type);
    }
    EXPECT_EQ(ReadFile(kept), "earlier");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Root()), {}), 2);  // no temporary left
}

// A file replaced keeps its permissions and, where this process may give it (as root), its
// owner and group: a 0600 record of another user's stays that user's and private.
TEST(CAtomicFile, KeepsTheModeAndOwnerOfTheFileReplaced)
{
    TempTree tree;
    const std::string target = tree.Write("target", "old");
    const bool root = RunningAsRoot();
    for (const mode_t mode : {0600, 0640, 0444}) {
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        if (root) {
            ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        }
        struct stat before;
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        {
            CAtomicFile file(target.c_str());
            file.Write("new", 3);
            file.Commit();
        }
        struct stat after;
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(ReadFile(target), "new");
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(after.st_uid, before.st_uid) << mode;
        EXPECT_EQ(after.st_gid, before.st_gid) << mode;
    }
    if (!root)
        std::printf("not root: the owner stays this user's own, not another's\n");
}

}  // namespace
