// The writer that replaces a file whole or not at all.
#include "platform/posix/CAtomicFile.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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

}  // namespace
