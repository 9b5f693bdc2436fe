#pragma once
// Lists one directory. FindFile takes "<directory>/*" (a doubled separator counts as one) and
// reads the whole listing at once, so nothing stays open while the caller looks at it. Links
// are followed for the kind of an entry; a dangling link counts as a file. (Whole trees are
// walked by CTreeFind.)
#include "platform/core/CString.h"
#include "platform/posix/DirectoryListing.h"

class CFileFind
{
public:
    CFileFind();
    ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // FALSE when the directory cannot be listed (missing, unreadable, not a directory).
    BOOL FindFile(LPCTSTR pattern);
    // Makes the next entry current; FALSE when it is the last one.
    BOOL FindNextFile();
    void Close();

    BOOL IsDots() const;
    BOOL IsDirectory() const;
    // FIFOs, sockets, devices, files of pseudo file systems and links that lead
    // nowhere: entries without contents to read.
    BOOL IsSpecialFile() const;
    CString GetFileName() const;
    CString GetFilePath() const;

private:
    CString m_strRoot;  // the directory without a trailing separator ("" for "/")
    quenvik::posix::DirectoryListing m_listing;
    std::size_t m_nCurrent = 0;  // index of the current entry + 1; 0 before the first
};

// The full path of `name` in the directory `directory` ("" for "/"): the directory, "/", the name.
CString JoinDirectoryAndName(const char* directory, std::size_t directoryLength, const char* name);
