#include "platform/posix/CFileFind.h"

#include "platform/posix/LongPath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// Directories being listed right now, by every live CFileFind of this thread.
thread_local std::vector<std::pair<dev_t, ino_t>> t_active;
}

CFileFind::CFileFind() = default;
CFileFind::~CFileFind() { Close(); }

BOOL CFileFind::FindFile(LPCTSTR pattern)
{
    Close();
    if (!pattern)
        pattern = "./*";
    const CString text(pattern);
    const int slash = text.ReverseFind('/');
    CString directory = slash < 0 ? CString(".") : text.Left(slash);
    const CString match = text.Mid(slash + 1);
    const bool matchAll = match == "*" || match == "*.*";
    while (directory.GetLength() > 1 && directory[directory.GetLength() - 1] == '/')
        directory = directory.Left(directory.GetLength() - 1);
    if (directory.IsEmpty())
        directory = "/";
    m_strRoot = directory == "/" ? CString() : directory;

    const int fd = quenvik::posix::OpenAnyLength(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return FALSE;
    struct stat st;
    if (::fstat(fd, &st) != 0 ||
        std::find(t_active.begin(), t_active.end(), std::make_pair(st.st_dev, st.st_ino)) != t_active.end()) {
        ::close(fd);
        return FALSE;
    }
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    t_active.emplace_back(m_dev, m_ino);
    m_bRegistered = true;

    // Raw getdents64 into one buffer kept for the thread: a DIR stream would take (and fault
    // in) fresh memory for every directory of a walk.
    thread_local std::vector<char> t_buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::getdents64(fd, t_buffer.data(), t_buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;  // the end, or a read error: that ends the listing as if no entries followed
        for (ssize_t at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(t_buffer.data() + at);
            at += d->d_reclen;
            AddEntry(fd, d->d_name, d->d_type, match, matchAll);
        }
    }
    ::close(fd);
    if (m_entries.empty()) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CFileFind::AddEntry(int directoryFd, const char* name, unsigned char type, const CString& match, bool matchAll)
{
    if (!matchAll && ::fnmatch(match, name, FNM_PERIOD) != 0)
        return;
    Kind kind = kFile;
    switch (type) {
    case DT_REG:
        break;
    case DT_DIR:
        kind = kDirectory;
        break;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
        kind = kSpecial;
        break;
    default: {  // a link, or a file system that does not tell: ask, following links
        struct stat target;
        if (::fstatat(directoryFd, name, &target, 0) == 0) {
            if (S_ISDIR(target.st_mode))
                kind = kDirectory;
            else if (!S_ISREG(target.st_mode))
                kind = kSpecial;
        }  // else: dangling or vanished; listed, and its open will say why it failed
    }
    }
    const std::size_t length = std::strlen(name);
    m_entries.push_back({m_names.size(), kind});
    m_names.insert(m_names.end(), name, name + length + 1);
}

BOOL CFileFind::FindNextFile()
{
    if (m_nCurrent < m_entries.size())
        ++m_nCurrent;
    return m_nCurrent < m_entries.size();
}

void CFileFind::Close()
{
    if (m_bRegistered) {
        auto it = std::find(t_active.rbegin(), t_active.rend(), std::make_pair(m_dev, m_ino));
        if (it != t_active.rend())
            t_active.erase(std::next(it).base());
        m_bRegistered = false;
    }
    m_entries.clear();
    m_names.clear();
    m_nCurrent = 0;
}

BOOL CFileFind::IsDots() const
{
    if (m_nCurrent == 0)
        return FALSE;
    const char* name = NameOf(m_entries[m_nCurrent - 1]);
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

BOOL CFileFind::IsDirectory() const { return m_nCurrent && m_entries[m_nCurrent - 1].kind == kDirectory; }
BOOL CFileFind::IsSpecialFile() const { return m_nCurrent && m_entries[m_nCurrent - 1].kind == kSpecial; }

CString CFileFind::GetFileName() const { return m_nCurrent ? CString(NameOf(m_entries[m_nCurrent - 1])) : CString(); }

CString CFileFind::GetFilePath() const
{
    if (!m_nCurrent)
        return CString();
    const char* name = NameOf(m_entries[m_nCurrent - 1]);
    const std::size_t nameLength = std::strlen(name);
    CString path;
    char* p = path.GetBuffer(m_strRoot.GetLength() + 1 + static_cast<int>(nameLength));
    std::memcpy(p, m_strRoot.GetString(), static_cast<std::size_t>(m_strRoot.GetLength()));
    p[m_strRoot.GetLength()] = '/';
    std::memcpy(p + m_strRoot.GetLength() + 1, name, nameLength);
    path.ReleaseBuffer(m_strRoot.GetLength() + 1 + static_cast<int>(nameLength));
    return path;
}
