#pragma once
// Opens a name below a directory without ever leaving it: no window between a check of the name
// and its open, so a folder swapped for a link on the way cannot lead the open outside.
//
// Links on the way are followed only while they stay below the directory: a relative link is
// resolved from the folder it is in, and a link that climbs out with "..", or an absolute link,
// is refused with EXDEV. The kernel resolves the name where it can (openat2 with
// RESOLVE_BENEATH); elsewhere the name is walked one component at a time, each opened with
// O_NOFOLLOW relative to the folder before it, links read and resolved by the walk itself.
namespace quenvik::posix {

// The final component opened O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC below the open
// directory `directoryFd` (a FIFO does not block the open; what it is, the caller checks). The
// descriptor, or -1 with errno: ENOENT or ENOTDIR when nothing is there, EXDEV when a link
// leads outside, ELOOP for too many links, or the open's own error.
int OpenBeneath(int directoryFd, const char* relativeName);

// The walk alone, as it runs where the kernel has no openat2: for tests that compare the two.
int OpenBeneathByWalk(int directoryFd, const char* relativeName);

}  // namespace quenvik::posix

// A directory held open, below which names are opened with OpenBeneath.
class CDirectoryBeneath
{
public:
    explicit CDirectoryBeneath(const char* path);
    ~CDirectoryBeneath();
    CDirectoryBeneath(const CDirectoryBeneath&) = delete;
    CDirectoryBeneath& operator=(const CDirectoryBeneath&) = delete;

    // 0 when the directory is open, else the errno value of its open.
    int Error() const { return m_error; }
    // OpenBeneath below the directory: a descriptor for CFile::Attach, or -1 with errno.
    int OpenFile(const char* relativeName) const;

private:
    int m_fd;
    int m_error = 0;
};
