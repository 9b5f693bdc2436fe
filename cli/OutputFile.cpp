/*
 * Tells before a run whether a path can take an output file, and later writes that file through
 * CAtomicFile. OutputFileProblem returns an empty string when it finds no obstacle, otherwise the
 * words for a message.
 */
#include "cli/OutputFile.h"

#include "platform/posix/CAtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What kind of thing other than a regular file `mode` describes.
const char* NotAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a directory";
    if (S_ISLNK(mode))
        return "is a symbolic link";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device";
    if (S_ISFIFO(mode))
        return "is a FIFO";
    if (S_ISSOCK(mode))
        return "is a socket";
    return "is not a regular file";
}

}  // namespace

std::string OutputFileProblem(const std::string& path)
{
    struct stat status;
    // lstat looks at a link itself, so a symbolic link is reported as one, whatever it points to.
    if (::lstat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return NotAFile(status.st_mode);
        return ::access(path.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    }
    if (errno != ENOENT && errno != ENOTDIR)
        return std::strerror(errno);
    // A new file: its folder must be there and take files.
    const std::size_t slash = path.find_last_not_of('/', path.rfind('/'));
    // out//a.sfv gives out, /a.sfv gives / and a.sfv gives the current folder.
    const std::string folder = path.find('/') == std::string::npos ? "." : slash == std::string::npos ? "/" : path.substr(0, slash + 1);
    if (::stat(folder.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "no such directory: " + folder : std::strerror(errno);
    if (!S_ISDIR(status.st_mode))
        return "not a directory: " + folder;
    // Adding a name to a folder needs both write and search permission on it.
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

void WriteOutputFile(LPCTSTR fileName, std::initializer_list<std::string_view> parts)
{
    CAtomicFile file(fileName);
    // Written in pieces: a UINT counts at most 4 GiB.
    for (std::string_view part : parts)
        for (std::size_t at = 0; at < part.size(); at += 1u << 30)
            file.Write(part.data() + at, static_cast<UINT>(std::min<std::size_t>(part.size() - at, 1u << 30)));
    // Reached only when each Write has returned; an exception from one skips the commit.
    file.Commit();
}
