#pragma once
// Walks a whole directory tree and makes its files current one after another, in no particular
// order, without recursion: time and memory grow with the size of the tree, never with the
// square of its depth, and no depth is too deep.
//
// Each real directory (device and inode) is listed once, under the first path that reaches it:
// the directories of the tree itself come first, then those that links reach, round by round
// (links found in the tree, then links found below those), each round in the order of the
// links' full paths. So cycles and repeated links add nothing, and a link never hides a path
// of the tree itself. Directories on the kernel's pseudo file systems are not entered.
//
// Subdirectories are opened relative to their parent, so paths of any length work. A few
// parent descriptors are kept open; a parent whose descriptor was given back is reached again
// through "..", checked against the identity it had.
#include "platform/core/CString.h"
#include "platform/posix/CFileException.h"
#include "platform/posix/DirectoryListing.h"
#include "platform/posix/FileIdentity.h"

#include <string>
#include <unordered_set>
#include <vector>

class CTreeFind
{
public:
    CTreeFind();
    ~CTreeFind();
    CTreeFind(const CTreeFind&) = delete;
    CTreeFind& operator=(const CTreeFind&) = delete;

    // Starts the walk below `directory` ("/" is the root; trailing separators are ignored).
    // FALSE when it cannot be listed or lies on a pseudo file system.
    BOOL FindFile(LPCTSTR directory);
    // Makes the next file of the walk current; FALSE when no file is left. Before each directory
    // it lists, a step of long work (AfxLongWorkStep): a stop the user asked for ends the walk.
    BOOL FindNextFile();
    void Close();

    // FIFOs, sockets, devices, files of pseudo file systems and links that lead
    // nowhere: no contents to read.
    BOOL IsSpecialFile() const;
    // The directory's text, "/", the relative part.
    CString GetFilePath() const;

    // Directories below the start that could not be listed, in full or at all (their files are
    // missing from the walk), and the first of them in the order of full paths. Running out of
    // descriptors or memory is no unreadable directory: FindFile and FindNextFile throw
    // CFileException (too many open files) or std::bad_alloc.
    int GetUnreadableCount() const { return static_cast<int>(m_unreadable.size()); }
    const CString& GetFirstUnreadable() const { return m_strFirstUnreadable; }
    // All of them, in the order the walk met them.
    const std::vector<CString>& GetUnreadable() const { return m_unreadable; }

    // Before FindFile: regular files the walk passes over, by identity (the program's own
    // outputs), and after it those it met, in the order the walk met them.
    void LeaveOut(std::vector<CFileIdentity> files);
    const std::vector<CString>& GetLeftOut() const { return m_leftOut; }

private:
    struct Level
    {
        dev_t dev;
        ino_t ino;
        std::size_t pathLength;    // its path is the first pathLength characters of m_path
        std::size_t firstPending;  // its subdirectories still to list start at m_pending[firstPending]
        int fd;                    // -1 while given back
    };
    struct Identity
    {
        dev_t dev;
        ino_t ino;
        bool operator==(const Identity& o) const { return dev == o.dev && ino == o.ino; }
    };
    struct IdentityHash
    {
        std::size_t operator()(const Identity& id) const;
    };

    bool ListNextDirectory();
    bool Enter(int fd, bool checkFileSystem);
    bool OpenNextLink();
    void PopFinishedLevels();
    int ReopenLevel(const Level& level, int belowFd, std::size_t belowLength) const;
    void PushLevel(const Level& level);
    // Throws CFileException (too many open files) or std::bad_alloc where `osError` says the
    // process ran out of descriptors or memory.
    void AddUnreadable(std::size_t pathLength, int osError);
    bool IsLeftOut(std::size_t i) const;

    std::string m_path;  // the directory listed last ("" for "/")
    quenvik::posix::DirectoryListing m_listing;
    std::size_t m_nNext = 0;     // the next entry of m_listing to look at
    std::size_t m_nCurrent = 0;  // the current file's entry
    bool m_bCurrent = false;

    std::vector<Level> m_levels;  // the directories on the way down, whose subdirectories are still listed
    std::size_t m_nFirstHeld = 0; // levels below this index have given their descriptors back
    std::vector<char> m_pendingNames;
    std::vector<std::size_t> m_pending;  // offsets into m_pendingNames, a stack over all levels
    std::vector<std::string> m_links, m_nextLinks;  // links to directories: this round and the next
    std::size_t m_nNextLink = 0;
    std::unordered_set<Identity, IdentityHash> m_listed;

    std::vector<CString> m_unreadable;
    CString m_strFirstUnreadable;
    std::vector<CFileIdentity> m_leaveOut;
    std::vector<CString> m_leftOut;
};
