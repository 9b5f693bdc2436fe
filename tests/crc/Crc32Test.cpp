// The CRC register and the file digest: values, chunk boundaries, chaining and every way a file
// can fail to be read.
#include "crc/Crc32.h"
#include "tests/support/ShrinkWhenOpened.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Bytes(std::size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        s[i] = static_cast<char>(seed >> 16);
    }
    return s;
}

std::string HexOfBytes(const std::string& bytes)
{
    CCrc32 crc;
    crc.Update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return crc.GetHexString();
}

std::string HexOfFiles(std::initializer_list<std::string> paths)
{
    CCrc32 crc;
    for (const auto& p : paths)
        crc.UpdateFile(p.c_str());
    return crc.GetHexString();
}

TEST(Crc32, KnownValuesAndRegisterRules)
{
    EXPECT_EQ(HexOfBytes(""), "FFFFFFFF");
    EXPECT_EQ(HexOfBytes("123456789"), "340BC6D9");
    EXPECT_EQ(HexOfBytes("abc"), "CADBBE3D");  // the bitwise NOT of the common CRC-32 352441C2

    CCrc32 crc;
    crc.Update(reinterpret_cast<const unsigned char*>("abc"), 3);
    const DWORD before = crc.m_dwCrc;
    EXPECT_EQ(crc.Update(reinterpret_cast<const unsigned char*>("x"), 0), before);
    EXPECT_EQ(crc.Update(reinterpret_cast<const unsigned char*>("x"), -5), before);
    EXPECT_EQ(crc.Reset(), 0xFFFFFFFFul);
    crc.m_dwCrc = 0x0000ABCD;
    EXPECT_STREQ(crc.GetHexString(), "0000ABCD");  // zero-padded, upper case
}

TEST(Crc32, FileDigestMatchesBytesAtChunkBoundaries)
{
    TempTree tree;
    for (std::size_t size : {0u, 1u, 32767u, 32768u, 32769u, 65536u, 100000u, (4u << 20) - 1, 4u << 20, (9u << 20) + 5}) {
        const std::string bytes = Bytes(size, static_cast<unsigned>(size));
        // Appended, not "f" + std::string&&, which GCC 12 takes for an overlapping copy at -O3.
        const std::string path = tree.Write(std::string("f").append(std::to_string(size)), bytes);
        EXPECT_EQ(HexOfFiles({path}), HexOfBytes(bytes)) << size;
    }
}

TEST(Crc32, FilesChainLikeOneConcatenatedFile)
{
    TempTree tree;
    const std::string a = Bytes(40000, 1), b = Bytes(5000, 2);
    const std::string pa = tree.Write("a", a), pb = tree.Write("b", b), pab = tree.Write("ab", a + b);
    EXPECT_EQ(HexOfFiles({pa, pb}), HexOfFiles({pab}));
    // Moving bytes from the end of A to the start of B leaves the value unchanged.
    const std::string pa2 = tree.Write("a2", a.substr(0, 30000)), pb2 = tree.Write("b2", a.substr(30000) + b);
    EXPECT_EQ(HexOfFiles({pa2, pb2}), HexOfFiles({pab}));
}

// Digests `path` expecting a file error; returns it.
CFileException DigestError(const std::string& path, DWORD* registerAfter = nullptr)
{
    CCrc32 crc;
    crc.Update(reinterpret_cast<const unsigned char*>("seed"), 4);
    const DWORD before = crc.m_dwCrc;
    try {
        crc.UpdateFile(path.c_str());
    } catch (const CFileException& e) {
        if (registerAfter)
            *registerAfter = crc.m_dwCrc;
        else
            EXPECT_EQ(crc.m_dwCrc, before) << "a failed open feeds nothing";
        return e;
    }
    ADD_FAILURE() << "no error for " << path;
    return CFileException();
}

TEST(Crc32, FailedOpensNameThePathAndFeedNothing)
{
    TempTree tree;
    const std::string missing = tree.Path("missing.txt");
    CFileException e = DigestError(missing);
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.GetErrorMessage(), CString((missing + " was not found.").c_str()));

    // Another process holding an exclusive lock: a sharing violation.
    const std::string locked = tree.Write("locked.txt", "data");
    const int fd = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    e = DigestError(locked);
    ::close(fd);
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(e.GetErrorMessage(), CString(("A sharing violation occurred while accessing " + locked + ".").c_str()));

    // A FIFO appearing where the scan saw a file must be refused, not waited on, and named for
    // what it is.
    const std::string fifo = tree.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    e = DigestError(fifo);
    EXPECT_EQ(e.m_cause, CFileException::isFifo);
    EXPECT_EQ(e.GetErrorMessage(), CString((fifo + " is a FIFO (named pipe), not a file.").c_str()));
    EXPECT_EQ(DigestError(tree.MakeDir("dir")).m_cause, CFileException::isFolder);
}

TEST(Crc32, ReadErrorNamesAnUnnamedFile)
{
    // Reading a process's memory from offset 0 fails with EIO: a real read error on a regular file.
    DWORD after = 0;
    CFileException e = DigestError("/proc/self/mem", &after);
    EXPECT_EQ(e.m_cause, CFileException::hardIO);
    EXPECT_TRUE(e.m_strFileName.IsEmpty());
    EXPECT_EQ(e.GetErrorMessage(), CString("A hardware I/O error was reported while accessing an unnamed file."));
}

TEST(Crc32, FileThatShrinksDuringItsReadStopsTheDigest)
{
    // 4 GiB cut to 1 MiB while it is read: no value for a state the file was never in.
    TempTree tree;
    const std::string big = tree.Path("big");
    MakeSparseFile(big, 4LL << 30);
    DWORD after = 0;
    CFileException e;
    {
        ShrinkWhenOpened shrink(big, 1 << 20);
        e = DigestError(big, &after);
        ASSERT_TRUE(shrink.Shrunk());
    }
    EXPECT_EQ(e.m_cause, CFileException::fileChanged);
    EXPECT_EQ(e.GetErrorMessage(), CString((big + " changed while it was being read.").c_str()));
}

int DigestAsThisUser(const char* path)
{
    try {
        CCrc32().UpdateFile(path);
    } catch (const CFileException& e) {
        return e.m_cause;
    }
    return 100;
}

TEST(Crc32, UnreadableFileIsAccessDenied)
{
    TempTree tree;
    const std::string secret = tree.Write("secret.txt", "x");
    ::chmod(secret.c_str(), 0600);
    ::chmod(tree.Root().c_str(), 0755);
    const int cause = RunningAsRoot() ? RunAsUnprivileged(&DigestAsThisUser, secret.c_str()) : (::chmod(secret.c_str(), 0), DigestAsThisUser(secret.c_str()));
    if (cause == 125)
        GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(cause, CFileException::accessDenied);
}

}  // namespace
