// File errors: the cause an errno gives and the message each cause shows.
#include "platform/posix/CFileException.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Two tables pin the two translations a CFileException makes: from cause number to message text,
// and from errno to cause. The first test builds an exception for each row and compares its whole
// text, then tries a missing path and a buffer too short for the text. The second calls
// OsErrorToCause directly, so neither test needs a real file.
TEST(CFileException, EveryCauseHasItsMessage)
{
    // The causes stand here as bare numbers, so renumbering the enumerators fails this test. The
    // comparison is exact: the text for 9 ends without a full stop.
    const struct { int cause; const char* message; } cases[] = {
        {0, "No error occurred."},
        {1, "An unknown error occurred while accessing /x/f."},
        {2, "/x/f was not found."},
        {3, "/x/f contains an invalid path."},
        {4, "/x/f could not be opened because there are too many open files."},
        {5, "Access to /x/f was denied."},
        {6, "An invalid file handle was associated with /x/f."},
        {7, "/x/f could not be removed because it is the current directory."},
        {8, "/x/f could not be created because the directory is full."},
        {9, "Seek failed on /x/f"},
        {10, "A hardware I/O error was reported while accessing /x/f."},
        {11, "A sharing violation occurred while accessing /x/f."},
        {12, "A locking violation occurred while accessing /x/f."},
        {13, "Disk full while accessing /x/f."},
        {14, "An attempt was made to access /x/f past its end."},
        {15, "/x/f changed while it was being read."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileException(c.cause, 0, "/x/f").GetErrorMessage(), c.message) << c.cause;

    EXPECT_EQ(CFileException(CFileException::fileNotFound).GetErrorMessage(), "an unnamed file was not found.");
    // Eleven characters and the terminator fill the twelve bytes: "/x/f" takes 4, " was" 4 and "
    // no" 3. A cut text still counts as success.
    char small[12];
    EXPECT_TRUE(CFileException(CFileException::fileNotFound, 0, "/x/f").GetErrorMessage(small, sizeof small));
    EXPECT_STREQ(small, "/x/f was no");  // cut to the buffer, terminated
}

TEST(CFileException, ErrnoMapsToTheNearestCause)
{
    // Several errno values share a cause, so the original error cannot be recovered from it.
    // EPROTO stands for the errors with no closer cause, which become genericException.
    const struct { int error; int cause; } cases[] = {
        {ENOENT, CFileException::fileNotFound},   {ENOTDIR, CFileException::badPath},
        {ENAMETOOLONG, CFileException::badPath},  {ELOOP, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles}, {ENFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},   {EPERM, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},    {EIO, CFileException::hardIO},
        {ENXIO, CFileException::hardIO},          {ENOMEDIUM, CFileException::hardIO},
        {EWOULDBLOCK, CFileException::sharingViolation}, {ENOLCK, CFileException::lockViolation},
        {ENOSPC, CFileException::diskFull},       {ESPIPE, CFileException::badSeek},
        {ENOTEMPTY, CFileException::removeCurrentDir}, {EPROTO, CFileException::genericException},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::OsErrorToCause(c.error), c.cause) << c.error;
}

}  // namespace
