/*
 * Takes a snapshot of a file's stat fields and compares two such snapshots; a changed mode, size
 * or time makes even the same inode unequal.
 */
#include "platform/posix/FileIdentity.h"

namespace {
bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
}

CFileIdentity::CFileIdentity(const struct stat& st)
    : dev(st.st_dev), ino(st.st_ino), mode(st.st_mode), size(st.st_size), modifyTime(st.st_mtim), changeTime(st.st_ctim)
{
}

std::optional<CFileIdentity> CFileIdentity::OfPath(const char* path)
{
    struct stat st;
    // stat follows links, so a link gives its target's identity and a dangling one gives nullopt.
    if (::stat(path, &st) != 0)
        return std::nullopt;
    return CFileIdentity(st);
}

bool CFileIdentity::operator==(const CFileIdentity& other) const
{
    return dev == other.dev && ino == other.ino && mode == other.mode && size == other.size &&
           SameTime(modifyTime, other.modifyTime) && SameTime(changeTime, other.changeTime);
}
