// Reading a file: every byte in order, short files and long ones alike; a file that changes
// while it is open for reading is reported, naming it.
#include "platform/posix/CFile.h"
#include "tests/support/AnotherWriter.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longer than the kernel's first read-ahead and than one run's read block.
constexpr std::size_t kLongFile = (5u << 20) + 100000;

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
                RunAsAnotherWriter(change);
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
    for (const std::size_t size : {std::size_t{100000}, kLongFile}) {
        const std::string contents(size, 'x');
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
            EXPECT_EQ(ReadWith(path, c.share, c.change), c.cause) << c.name << ", " << size << " bytes";
        }
    }
}

// A file that keeps growing, faster than it is read, stops the read as soon as it passes the size
// the file had at the open, not at its end: an endless file would be read for ever.
TEST(CFile, AGrowingFileStopsTheReadJustPastItsSizeAtTheOpen)
{
    TempTree tree;
    const std::string path = tree.Path("f");
    static char buffer[32768];
    for (const std::size_t size : {std::size_t{100000}, kLongFile}) {
        tree.Write("f", std::string(size, 'x'));
        // The writer opens after the reader: one open before it is refused (below).
        CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
        int writer = -1;
        RunAsAnotherWriter([&] { writer = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC); });
        ASSERT_GE(writer, 0);
        const ULONGLONG before = CFile::GetTotalBytesRead();
        std::size_t appended = 0;
        int cause = -1;
        try {
            // Two chunks written for every chunk read; 16 MiB at most, a guard for a read that
            // does not stop.
            while (file.Read(buffer, sizeof buffer) > 0)
                for (int i = 0; i < 2 && appended < (16u << 20); ++i)
                    appended += static_cast<std::size_t>(std::max<ssize_t>(0, ::write(writer, buffer, sizeof buffer)));
        } catch (const CFileException& e) {
            cause = e.m_cause;
        }
        ::close(writer);
        EXPECT_EQ(cause, CFileException::fileChanged) << size << " bytes";
        EXPECT_LE(CFile::GetTotalBytesRead() - before, size + sizeof buffer)
            << size << " bytes at the open, " << appended << " appended";
    }
}

// A writer that opens the file during the read, even one whose write keeps the size and moves
// no timestamp (a rewrite within one tick of a coarse clock), is caught by the read lease:
// fileChanged, for a short file and a long one. A file someone holds open for writing when
// the read starts is refused as in use. Both only where this process may take a lease.
TEST(CFile, AWriterAtTheFileIsCaughtByTheLease)
{
    TempTree tree;
    const std::string path = tree.Write("probe", "x");
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool leasable = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
        ::close(fd);
        if (!leasable)
            GTEST_SKIP() << "no read lease on this file system";
    }
    for (const std::size_t size : {std::size_t{100000}, kLongFile}) {
        const std::string contents(size, 'x');
        tree.Write("f", contents);
        const std::string f = tree.Path("f");
        // The same bytes written back at once: with a clock that moves in ticks of some
        // milliseconds, the times usually stay those the open saw.
        const auto sameBytesAgain = [&] {
            const int writer = ::open(f.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(::pwrite(writer, contents.data(), 10, 0), 10);
            ::close(writer);
        };
        EXPECT_EQ(ReadWith(f, CFile::shareDenyWrite, sameBytesAgain), CFileException::fileChanged) << size;
        // A writer that opens the file and closes it without writing: the lease cannot tell, so
        // it counts as a change.
        const auto openedOnly = [&] {
            const int writer = ::open(f.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(writer, 0);
            ::close(writer);
        };
        EXPECT_EQ(ReadWith(f, CFile::shareDenyWrite, openedOnly), CFileException::fileChanged) << size;

        const int writer = ::open(f.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        CFileException error;
        CFile file;
        EXPECT_FALSE(file.Open(f.c_str(), CFile::modeRead | CFile::shareDenyWrite, &error));
        EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        // Shared for writing, it is read as it stands.
        EXPECT_TRUE(file.Open(f.c_str(), CFile::modeRead | CFile::shareDenyNone, &error));
        ::close(writer);
    }
}

TEST(CFile, ReadsEveryByteInOrderWhateverTheChunk)
{
    TempTree tree;
    // With chunks that divide neither the file nor a page.
    std::string contents(kLongFile + 12345, '\0');
    for (std::size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>((i * 7919) >> 5);
    tree.Write("f", contents);
    for (const UINT chunk : {32768u, 100003u, 5u << 20}) {
        CFile file(tree.Path("f").c_str(), CFile::modeRead | CFile::shareExclusive);
        std::string got, buffer(chunk, '\0');
        for (UINT n; (n = file.Read(buffer.data(), chunk)) > 0;)
            got.append(buffer, 0, n);
        file.Close();
        EXPECT_TRUE(got == contents) << "chunk " << chunk << ": " << got.size() << " of " << contents.size() << " bytes";
    }
}

}  // namespace
