// Opening a name below a directory: the kernel's way (openat2) and the walk that stands in for it
// give the same answers on one table of names, and neither is led outside by a folder that is
// swapped for a link while it opens.
#include "platform/posix/OpenBeneath.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using OpenFunction = int (*)(int, const char*);

const struct
{
    const char* name;
    OpenFunction open;
} kWays[] = {{"openat2", &quenvik::posix::OpenBeneath}, {"walk", &quenvik::posix::OpenBeneathByWalk}};

// The inode of what `fd` is open on.
ino_t InodeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t InodeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(OpenBeneath, BothWaysGiveTheSameAnswers)
{
    TempTree tree;
    tree.Write("d/a", "a");
    tree.Write("d/sub/b", "b");
    tree.Write("secret", "outside");
    ASSERT_EQ(::symlink("sub/b", tree.Path("d/in").c_str()), 0);
    ASSERT_EQ(::symlink("sub", tree.Path("d/folder-link").c_str()), 0);
    ASSERT_EQ(::symlink("../a", tree.Path("d/sub/up-a").c_str()), 0);  // up, and still inside
    ASSERT_EQ(::symlink("../secret", tree.Path("d/out").c_str()), 0);
    ASSERT_EQ(::symlink("sub/../../secret", tree.Path("d/deep-out").c_str()), 0);
    ASSERT_EQ(::symlink(tree.Path("d/a").c_str(), tree.Path("d/absolute").c_str()), 0);  // inside, but absolute
    ASSERT_EQ(::symlink("nowhere", tree.Path("d/dangling").c_str()), 0);
    ASSERT_EQ(::symlink("loop", tree.Path("d/loop").c_str()), 0);
    ::mkfifo(tree.Path("d/fifo").c_str(), 0644);
    const struct
    {
        const char* name;
        const char* opens;  // the path below d/ that it opens, or null
        int error;
    } cases[] = {
        {"a", "a", 0},
        {"sub/b", "sub/b", 0},
        {"in", "sub/b", 0},
        {"folder-link/b", "sub/b", 0},
        {"sub/up-a", "a", 0},
        {"sub/../a", "a", 0},
        {"./sub//b", "sub/b", 0},
        {"fifo", "fifo", 0},  // opened without blocking; what it is, the caller looks at
        {"sub", "sub", 0},
        {"out", nullptr, EXDEV},
        {"deep-out", nullptr, EXDEV},
        {"absolute", nullptr, EXDEV},
        {"../secret", nullptr, EXDEV},
        {"sub/../../secret", nullptr, EXDEV},
        {"dangling", nullptr, ENOENT},
        {"nothing", nullptr, ENOENT},
        {"a/below", nullptr, ENOTDIR},
        {"loop", nullptr, ELOOP},
    };
    const int directory = ::open(tree.Path("d").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    for (const auto& way : kWays) {
        for (const auto& c : cases) {
            errno = 0;
            const int fd = way.open(directory, c.name);
            if (c.opens) {
                EXPECT_GE(fd, 0) << way.name << " " << c.name << ": " << std::strerror(errno);
                EXPECT_EQ(InodeOf(fd), InodeOf(tree.Path(std::string("d/") + c.opens))) << way.name << " " << c.name;
            } else {
                EXPECT_EQ(fd, -1) << way.name << " " << c.name;
                EXPECT_EQ(errno, c.error) << way.name << " " << c.name << ": " << std::strerror(errno);
            }
            if (fd >= 0)
                ::close(fd);
        }
    }
    ::close(directory);
}

// A race, outside the default run (QUENVIK_RACE_RUNS=N opens N times each way): one thread swaps
// the folder "d/sub" for a link to a folder outside and back, over and over, while the test opens
// "sub/f" below d. Every open that succeeds must be the file inside.
TEST(OpenBeneath, AFolderSwappedForALinkNeverLeadsOutside)
{
    const char* runs = std::getenv("QUENVIK_RACE_RUNS");
    if (!runs)
        GTEST_SKIP() << "a race harness: set QUENVIK_RACE_RUNS to run it";
    TempTree tree;
    tree.Write("d/real/f", "inside");
    tree.Write("outside/f", "outside");
    const std::string sub = tree.Path("d/sub"), real = tree.Path("d/real"), link = tree.Path("d/link");
    ASSERT_EQ(::symlink(tree.Path("outside").c_str(), link.c_str()), 0);  // absolute
    ASSERT_EQ(::rename(real.c_str(), sub.c_str()), 0);
    const ino_t inside = InodeOf(sub + "/f");
    const int directory = ::open(tree.Path("d").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            ::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
        }
    });
    const long n = std::atol(runs);
    for (const auto& way : kWays) {
        long opened = 0, escaped = 0;
        for (long i = 0; i < n; ++i) {
            const int fd = way.open(directory, "sub/f");
            if (fd < 0)
                continue;
            ++opened;
            escaped += InodeOf(fd) != inside;
            ::close(fd);
        }
        EXPECT_EQ(escaped, 0) << way.name << ": " << escaped << " of " << opened << " opens led outside";
        std::printf("%s: %ld of %ld opens succeeded, all inside\n", way.name, opened, n);
    }
    stop = true;
    swapper.join();
    ::close(directory);
}

}  // namespace
