/*
 * Takes a snapshot of one directory and steps a cursor through it. FindFile fills the listing but
 * leaves the cursor before the first entry, so FindNextFile must run once before the getters have
 * an entry to report; until then they answer false or empty. FindFile begins with Close, so one
 * object can list several directories in turn.
 */
#include "platform/posix/CFileFind.h"

#include "platform/posix/LongPath.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using quenvik::posix::EntryKind;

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
    if (::fstat(fd, &st) == 0)
        m_listing.Read(fd, st.st_dev, matchAll ? nullptr : match.GetString());
    ::close(fd);
    return m_listing.Count() > 0;
}

BOOL CFileFind::FindNextFile()
{
    // The last entry becomes current on the call that returns FALSE: 3 entries give TRUE, TRUE,
    // FALSE, so a loop must still handle the entry after FALSE.
    if (m_nCurrent < m_listing.Count())
        ++m_nCurrent;
    return m_nCurrent < m_listing.Count();
}

void CFileFind::Close()
{
    m_listing.Clear();
    m_nCurrent = 0;
}

BOOL CFileFind::IsDots() const { return m_nCurrent && m_listing.IsDots(m_nCurrent - 1); }
BOOL CFileFind::IsDirectory() const
{
    return m_nCurrent && (m_listing.Kind(m_nCurrent - 1) == EntryKind::directory ||
                          m_listing.Kind(m_nCurrent - 1) == EntryKind::linkToDirectory);
}
BOOL CFileFind::IsSpecialFile() const { return m_nCurrent && m_listing.Kind(m_nCurrent - 1) == EntryKind::special; }

CString CFileFind::GetFileName() const { return m_nCurrent ? CString(m_listing.Name(m_nCurrent - 1)) : CString(); }

CString CFileFind::GetFilePath() const
{
    if (!m_nCurrent)
        return CString();
    return JoinDirectoryAndName(m_strRoot.GetString(), static_cast<std::size_t>(m_strRoot.GetLength()),
                                m_listing.Name(m_nCurrent - 1));
}

CString JoinDirectoryAndName(const char* directory, std::size_t directoryLength, const char* name)
{
    const std::size_t nameLength = std::strlen(name);
    const int length = static_cast<int>(directoryLength + 1 + nameLength);
    CString path;
    char* p = path.GetBuffer(length);
    std::memcpy(p, directory, directoryLength);
    p[directoryLength] = '/';
    std::memcpy(p + directoryLength + 1, name, nameLength);
    // The length is passed because no closing zero was written: "/tmp" and "a" make 4 + 1 + 1 = 6.
    path.ReleaseBuffer(length);
    return path;
}
