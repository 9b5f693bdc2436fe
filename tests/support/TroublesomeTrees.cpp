/*
 * Fills the folder d of a test's tree with files, links and names that are awkward to read, locks
 * one file and rewrites another behind its timestamps.
 */
#include "tests/support/TroublesomeTrees.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

void WriteFiveFiles(TempTree& tree, std::size_t bytes)
{
    for (const char* name : {"1", "2", "3", "4", "5"})
        tree.Write(std::string("d/") + name, std::string(bytes, name[0]));
}

void AddAFifoAndALinkCycle(TempTree& tree)
{
    tree.MakeDir("d/sub");
    ASSERT_EQ(::mkfifo(tree.Path("d/2fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("..", tree.Path("d/sub/loop").c_str()), 0);
}

int LockFileThreeExclusively(TempTree& tree)
{
    const int fd = ::open(tree.Path("d/3").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    // The lock belongs to this open of the file, so it conflicts with another open even in the
    // same process, until fd is closed.
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    return fd;
}

void RewriteFileFourInPlace(TempTree& tree)
{
    const std::string path = tree.Path("d/4");
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // No O_TRUNC: the file keeps its size and is overwritten from the start.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string other(static_cast<std::size_t>(before.st_size), '!');
    EXPECT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
    ::close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void WriteNamesThatAreNotUtf8(TempTree& tree)
{
    tree.Write("d/\xff\xfe", "a");
    // In UTF-8 the byte e9 needs two continuation bytes, and a slash is none.
    tree.Write("d/caf\xe9/x", "b");
    tree.Write("d/ok", "c");
}
