#include "platform/posix/CTreeFind.h"

#include "platform/core/LongWork.h"
#include "platform/core/PathCollation.h"
#include "platform/posix/CFileFind.h"
#include "platform/posix/LongPath.h"
#include "platform/posix/PseudoFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using quenvik::posix::EntryKind;

namespace {

// Descriptors kept open on the way down; deeper trees give the oldest back.
constexpr std::size_t kHeldLevels = 32;
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

// `steps` levels up from the open directory `fd`; -1 when that fails.
int Climb(int fd, std::size_t steps)
{
    int owned = -1;
    while (steps > 0) {
        const std::size_t now = std::min<std::size_t>(steps, 1000);  // "../" * 1000 stays below PATH_MAX
        std::string ups;
        for (std::size_t i = 0; i < now; ++i)
            ups += i ? "/.." : "..";
        const int next = ::openat(owned >= 0 ? owned : fd, ups.c_str(), kDirectoryFlags);
        if (owned >= 0)
            ::close(owned);
        if (next < 0)
            return -1;
        owned = next;
        steps -= now;
    }
    return owned;
}

}  // namespace

std::size_t CTreeFind::IdentityHash::operator()(const Identity& id) const
{
    return std::hash<unsigned long long>()(static_cast<unsigned long long>(id.ino) ^
                                           static_cast<unsigned long long>(id.dev) * 0x9E3779B97F4A7C15ull);
}

CTreeFind::CTreeFind() = default;
CTreeFind::~CTreeFind() { Close(); }

BOOL CTreeFind::FindFile(LPCTSTR directory)
{
    Close();
    m_unreadable.clear();
    m_strFirstUnreadable.Empty();
    m_leftOut.clear();
    m_path = directory ? directory : "";
    while (!m_path.empty() && m_path.back() == '/')
        m_path.pop_back();
    const int fd = quenvik::posix::OpenAnyLength(m_path.empty() ? "/" : m_path.c_str(), kDirectoryFlags);
    if (fd < 0) {
        // A folder that is there but cannot be read is worth a word; one that is not there is not.
        if (errno != ENOENT && errno != ENOTDIR)
            AddUnreadable(m_path.size(), errno);
        return FALSE;
    }
    return Enter(fd, true);
}

BOOL CTreeFind::FindNextFile()
{
    for (;;) {
        while (m_nNext < m_listing.Count()) {
            const std::size_t i = m_nNext++;
            const EntryKind kind = m_listing.Kind(i);
            if (kind == EntryKind::file || kind == EntryKind::special) {
                m_nCurrent = i;
                m_bCurrent = true;
                if (kind == EntryKind::file && IsLeftOut(i)) {
                    m_leftOut.push_back(GetFilePath());
                    m_bCurrent = false;
                    continue;
                }
                return TRUE;
            }
        }
        m_bCurrent = false;
        AfxLongWorkStep();
        if (!ListNextDirectory())
            return FALSE;
    }
}

void CTreeFind::Close()
{
    for (const Level& level : m_levels)
        if (level.fd >= 0)
            ::close(level.fd);
    m_levels.clear();
    m_nFirstHeld = 0;
    m_pendingNames.clear();
    m_pending.clear();
    m_links.clear();
    m_nextLinks.clear();
    m_nNextLink = 0;
    m_listed.clear();
    m_listing.Clear();
    m_nNext = 0;
    m_bCurrent = false;
}

void CTreeFind::LeaveOut(std::vector<CFileIdentity> files) { m_leaveOut = std::move(files); }

// The inode number narrows the search; only a match is looked at, by its path, for the device.
bool CTreeFind::IsLeftOut(std::size_t i) const
{
    const ino_t ino = m_listing.Inode(i);
    if (std::none_of(m_leaveOut.begin(), m_leaveOut.end(), [&](const CFileIdentity& file) { return file.ino == ino; }))
        return false;
    const std::optional<CFileIdentity> found = CFileIdentity::OfPath(GetFilePath().GetString());
    return found && std::any_of(m_leaveOut.begin(), m_leaveOut.end(), [&](const CFileIdentity& file) {
               return file.dev == found->dev && file.ino == found->ino;
           });
}

BOOL CTreeFind::IsSpecialFile() const { return m_bCurrent && m_listing.Kind(m_nCurrent) == EntryKind::special; }

CString CTreeFind::GetFilePath() const
{
    return m_bCurrent ? JoinDirectoryAndName(m_path.data(), m_path.size(), m_listing.Name(m_nCurrent)) : CString();
}

// Lists the next directory of the walk into m_listing; false when none is left.
bool CTreeFind::ListNextDirectory()
{
    for (;;) {
        PopFinishedLevels();
        if (m_levels.empty())
            return OpenNextLink();
        const Level& top = m_levels.back();
        m_path.resize(top.pathLength);
        m_path += '/';
        m_path += &m_pendingNames[m_pending.back()];
        const int fd = ::openat(top.fd, &m_pendingNames[m_pending.back()], kDirectoryFlags | O_NOFOLLOW);
        m_pendingNames.resize(m_pending.back());
        m_pending.pop_back();
        if (fd < 0)
            AddUnreadable(m_path.size(), errno);
        else if (Enter(fd, false))
            return true;
    }
}

// Lists the open directory `fd`, whose path m_path holds, unless it was listed before or lies on
// a pseudo file system (checked for the start of a walk or round, and where a mount begins).
bool CTreeFind::Enter(int fd, bool checkFileSystem)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        AddUnreadable(m_path.size(), errno);
        return false;
    }
    if (!checkFileSystem && !m_levels.empty() && m_levels.back().dev != st.st_dev)
        checkFileSystem = true;
    if ((checkFileSystem && quenvik::posix::IsOnPseudoFileSystem(fd, st.st_dev)) ||
        !m_listed.insert({st.st_dev, st.st_ino}).second) {
        ::close(fd);
        return false;
    }
    if (!m_listing.Read(fd, st.st_dev))
        AddUnreadable(m_path.size(), errno);
    m_nNext = 0;

    const std::size_t firstPending = m_pending.size();
    for (std::size_t i = 0; i < m_listing.Count(); ++i) {
        const char* name = m_listing.Name(i);
        if (m_listing.IsDots(i))
            continue;
        if (m_listing.Kind(i) == EntryKind::directory) {
            m_pending.push_back(m_pendingNames.size());
            m_pendingNames.insert(m_pendingNames.end(), name, name + std::strlen(name) + 1);
        } else if (m_listing.Kind(i) == EntryKind::linkToDirectory) {
            (m_nextLinks.emplace_back(m_path) += '/') += name;
        }
    }
    PushLevel({st.st_dev, st.st_ino, m_path.size(), firstPending, fd});
    return true;
}

// Starts on the next link to a directory once the levels are done; false when none is left.
bool CTreeFind::OpenNextLink()
{
    for (;;) {
        if (m_nNextLink == m_links.size()) {
            if (m_nextLinks.empty())
                return false;
            std::sort(m_nextLinks.begin(), m_nextLinks.end(), quenvik::SortsBefore);
            m_links.swap(m_nextLinks);
            m_nextLinks.clear();
            m_nNextLink = 0;
        }
        m_path = std::move(m_links[m_nNextLink++]);
        const int fd = quenvik::posix::OpenAnyLength(m_path.c_str(), kDirectoryFlags);
        if (fd < 0)
            AddUnreadable(m_path.size(), errno);
        else if (Enter(fd, true))
            return true;
    }
}

// Leaves the levels whose subdirectories are all listed, and has the new top's descriptor open.
void CTreeFind::PopFinishedLevels()
{
    while (!m_levels.empty() && m_pending.size() == m_levels.back().firstPending) {
        const Level done = m_levels.back();
        m_levels.pop_back();
        m_nFirstHeld = std::min(m_nFirstHeld, m_levels.size());
        // Skip levels that are finished as well: the next one up with work gets climbed to.
        while (!m_levels.empty() && m_pending.size() == m_levels.back().firstPending) {
            if (m_levels.back().fd >= 0)
                ::close(m_levels.back().fd);
            m_levels.pop_back();
            m_nFirstHeld = std::min(m_nFirstHeld, m_levels.size());
        }
        if (!m_levels.empty() && m_levels.back().fd < 0) {
            Level& top = m_levels.back();
            top.fd = ReopenLevel(top, done.fd, done.pathLength);
            m_nFirstHeld = m_levels.size() - 1;
            if (top.fd < 0) {
                // Gone or replaced meanwhile: its remaining subdirectories cannot be listed.
                AddUnreadable(top.pathLength, errno);
                m_pendingNames.resize(m_pending[top.firstPending]);
                m_pending.resize(top.firstPending);
            }
        }
        if (done.fd >= 0)
            ::close(done.fd);
    }
}

// The level's directory again, through ".." from the level below (`belowFd`, whose path has
// `belowLength` characters) or else by its path; -1 when what is there is not that directory.
int CTreeFind::ReopenLevel(const Level& level, int belowFd, std::size_t belowLength) const
{
    const auto steps = static_cast<std::size_t>(
        std::count(m_path.begin() + static_cast<std::ptrdiff_t>(level.pathLength),
                    m_path.begin() + static_cast<std::ptrdiff_t>(belowLength), '/'));
    const auto isLevel = [&](int fd) {
        struct stat st;
        return fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == level.dev && st.st_ino == level.ino;
    };
    int fd = Climb(belowFd, steps);
    if (isLevel(fd))
        return fd;
    if (fd >= 0)
        ::close(fd);
    const std::string path = level.pathLength ? m_path.substr(0, level.pathLength) : std::string("/");
    fd = quenvik::posix::OpenAnyLength(path.c_str(), kDirectoryFlags);
    if (isLevel(fd))
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void CTreeFind::PushLevel(const Level& level)
{
    m_levels.push_back(level);
    if (m_levels.size() - m_nFirstHeld > kHeldLevels) {
        ::close(m_levels[m_nFirstHeld].fd);
        m_levels[m_nFirstHeld].fd = -1;
        ++m_nFirstHeld;
    }
}

void CTreeFind::AddUnreadable(std::size_t pathLength, int osError)
{
    const std::string_view path(m_path.data(), pathLength);
    // Out of descriptors or memory, the run could not list this folder, not the tree: an error of
    // the run, never a fact about the tree.
    if (osError == EMFILE || osError == ENFILE)
        throw CFileException(CFileException::tooManyOpenFiles, osError, std::string(path).c_str());
    if (osError == ENOMEM)
        throw std::bad_alloc();
    m_unreadable.emplace_back(path.data(), static_cast<int>(path.size()));
    if (m_unreadable.size() == 1 || quenvik::SortsBefore(path, m_strFirstUnreadable.View()))
        m_strFirstUnreadable = m_unreadable.back();
}
