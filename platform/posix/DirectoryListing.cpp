#include "platform/posix/DirectoryListing.h"

#include "platform/posix/PseudoFileSystem.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace quenvik::posix {

bool DirectoryListing::Read(int fd, dev_t device, const char* pattern)
{
    Clear();
    // Raw getdents64 into one buffer kept for the thread: a DIR stream would take (and fault in)
    // fresh memory for every directory of a walk.
    thread_local std::vector<char> t_buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::getdents64(fd, t_buffer.data(), t_buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(t_buffer.data() + at);
            at += d->d_reclen;
            if (!pattern || ::fnmatch(pattern, d->d_name, FNM_PERIOD) == 0)
                Add(fd, device, d->d_name, d->d_type, d->d_ino);
        }
    }
}

void DirectoryListing::Add(int fd, dev_t device, const char* name, unsigned char type, ino_t ino)
{
    EntryKind kind = EntryKind::file;
    switch (type) {
    case DT_REG:
        break;
    case DT_DIR:
        kind = EntryKind::directory;
        break;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
        kind = EntryKind::special;
        break;
    default: {  // a link, or a file system that does not tell
        struct stat st;
        bool link = type == DT_LNK;
        bool known = ::fstatat(fd, name, &st, link ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
        if (known && S_ISLNK(st.st_mode)) {
            link = true;
            known = ::fstatat(fd, name, &st, 0) == 0;
        }
        if (known) {
            ino = st.st_ino;
            if (S_ISDIR(st.st_mode))
                kind = link ? EntryKind::linkToDirectory : EntryKind::directory;
            else if (!S_ISREG(st.st_mode) || (st.st_dev != device && IsOnPseudoFileSystem(fd, name, st.st_dev)))
                kind = EntryKind::special;
        } else if (link && (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)) {
            kind = EntryKind::special;  // a link that leads nowhere, or round in a loop: no contents
        }  // else: vanished, or a target that cannot be checked; listed, and its open says why
    }
    }
    m_entries.push_back({m_names.size(), ino, kind});
    m_names.insert(m_names.end(), name, name + std::strlen(name) + 1);
}

void DirectoryListing::Clear()
{
    m_entries.clear();
    m_names.clear();
}

bool DirectoryListing::IsDots(std::size_t i) const
{
    const char* name = Name(i);
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

}  // namespace quenvik::posix
