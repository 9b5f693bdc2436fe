// Reading a file: a file that changes while it is open for reading is reported, naming it.
#include "platform/posix/CFile.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Changes the file's change time and nothing else, however coarse the clock.
void Touch(const std::string& path)
{
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    for (struct stat now = before; SameTime(now.st_ctim, before.st_ctim); ::stat(path.c_str(), &now)) {
        ::usleep(1000);
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    }
}

// Reads the whole file in 32 KiB chunks, with `change` run after the first chunk; the cause of
// the error thrown, or -1 when none was.
int ReadWith(const std::string& path, UINT shareMode, const std::function<void()>& change)
{
    CFile file(path.c_str(), CFile::modeRead | shareMode);
    static char buffer[32768];
    try {
        bool first = true;
        while (file.Read(buffer, sizeof buffer) > 0) {
            if (first)
                change();
            first = false;
        }
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_strFileName, path.c_str());
        return e.m_cause;
    }
    return -1;
}

TEST(CFile, ChangesDuringTheReadAreReported)
{
    TempTree tree;
    const std::string path = tree.Path("f");
    const std::string contents(100000, 'x');
    const struct
    {
        const char* name;
        UINT share;
        std::function<void()> change;
        int cause;
    } cases[] = {
        {"unchanged", CFile::shareExclusive, [] {}, -1},
        {"shrunk", CFile::shareExclusive, [&] { ASSERT_EQ(::truncate(path.c_str(), 40000), 0); },
         CFileException::fileChanged},
        {"grown", CFile::shareDenyWrite, [&] { tree.Write("f", contents + contents); }, CFileException::fileChanged},
        {"same size, touched", CFile::shareExclusive, [&] { Touch(path); }, CFileException::fileChanged},
        {"shrunk, but shared for writing", CFile::shareDenyNone,
         [&] { ASSERT_EQ(::truncate(path.c_str(), 40000), 0); }, -1},
    };
    for (const auto& c : cases) {
        tree.Write("f", contents);
        EXPECT_EQ(ReadWith(path, c.share, c.change), c.cause) << c.name;
    }
}

}  // namespace
