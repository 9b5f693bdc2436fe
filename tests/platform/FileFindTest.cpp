// Listing directories: kinds of entries, the root's doubled separator, paths beyond PATH_MAX.
#include "crc/Crc32.h"
#include "platform/posix/CFileFind.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs CFileFind over real directories and checks the name, kind and full path it reports for each
// entry. List drives one finder through a whole listing and returns a map from name to Seen, so
// the tests do not depend on the order in which a directory yields its entries. The trees are
// temporary, except in the test that lists the root and expects /proc there.
struct Seen
{
    bool directory;
    bool special;
    std::string path;
};

std::map<std::string, Seen> List(const std::string& pattern)
{
    std::map<std::string, Seen> seen;
    CFileFind finder;
    // A search that cannot start gives an empty map; this is how a missing directory, or a file
    // used as one, shows in the tests.
    if (!finder.FindFile(pattern.c_str()))
        return seen;
    BOOL more;
    // FindNextFile makes an entry current and returns whether another follows, so the entry is
    // recorded before the result is tested. A plain while loop on the result would lose the last
    // entry.
    do {
        more = finder.FindNextFile();
        if (!finder.IsDots())
            seen[std::string(finder.GetFileName().View())] = {finder.IsDirectory() != FALSE,
                                                             finder.IsSpecialFile() != FALSE,
                                                             std::string(finder.GetFilePath().View())};
    } while (more);
    return seen;
}

TEST(CFileFind, KindsOfEntries)
{
    TempTree tree;
    tree.Write("file", "x");
    tree.MakeDir("dir");
    ASSERT_EQ(::symlink("dir", tree.Path("linkToDir").c_str()), 0);
    ASSERT_EQ(::symlink("file", tree.Path("linkToFile").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", tree.Path("dangling").c_str()), 0);
    // A link to itself: it can never be resolved, and has to be listed as special like the
    // dangling one.
    ASSERT_EQ(::symlink("loop", tree.Path("loop").c_str()), 0);
    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/proc/self/pagemap", tree.Path("pseudo").c_str()), 0);  // size 0, endless data
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = tree.Path("socket");
    // sun_path is a small fixed array. The strict comparison leaves room for the terminator, which
    // the zeroed address supplies; a long temporary path stops the test here instead of
    // overrunning the array.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const auto seen = List(tree.Root() + "/*");
    ::close(s);
    const struct { const char* name; bool directory; bool special; } expected[] = {
        {"file", false, false},      {"dir", true, false},     {"linkToDir", true, false},
        {"linkToFile", false, false}, {"dangling", false, true}, {"loop", false, true},
        {"fifo", false, true},       {"socket", false, true},  {"pseudo", false, true},
    };
    // The loop below looks up expected names only, so this count is what catches an extra entry.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (const auto& e : expected) {
        ASSERT_TRUE(seen.count(e.name)) << e.name;
        EXPECT_EQ(seen.at(e.name).directory, e.directory) << e.name;
        EXPECT_EQ(seen.at(e.name).special, e.special) << e.name;
        EXPECT_EQ(seen.at(e.name).path, tree.Path(e.name));
    }
    EXPECT_TRUE(List(tree.Path("missing") + "/*").empty());
    EXPECT_TRUE(List(tree.Path("file") + "/*").empty());
}

TEST(CFileFind, RootKeepsOneSeparator)
{
    const auto seen = List("//*");  // the root "/" followed by "/*"
    ASSERT_TRUE(seen.count("proc"));
    EXPECT_EQ(seen.at("proc").path, "/proc");
    EXPECT_TRUE(seen.at("proc").directory);
}

TEST(CFileFind, PathsBeyondPathMaxAreListedAndRead)
{
    TempTree tree;
    // Build the chain with *at() calls: the full path is longer than any single call accepts.
    std::string path = tree.Root();
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    const std::string name(200, 'd');
    // Each level adds 201 characters, so with a PATH_MAX of 4096 the path passes 5096 after about
    // 25 levels.
    while (path.size() < PATH_MAX + 1000) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        path += "/" + name;
    }
    const int file = ::openat(fd, "deep.txt", O_CREAT | O_WRONLY, 0644);
    ASSERT_EQ(::write(file, "abc", 3), 3);
    ::close(file);
    ::close(fd);

    const auto seen = List(path + "/*");
    ASSERT_TRUE(seen.count("deep.txt"));
    EXPECT_EQ(seen.at("deep.txt").path, path + "/deep.txt");
    CCrc32 crc;
    crc.UpdateFile((path + "/deep.txt").c_str());
    // The usual CRC-32 of "abc" is 352441C2; the text expected here is its bitwise complement, the
    // value before the final inversion.
    EXPECT_STREQ(crc.GetHexString(), "CADBBE3D");
}

}  // namespace
