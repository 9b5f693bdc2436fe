#pragma once
// Lists one directory. FindFile takes "<directory>/*" (a doubled separator counts as one) and
// reads the whole listing at once, so nothing stays open while the caller descends. Links are
// followed for the kind of an entry; a dangling link counts as a file. A directory that is
// being listed by another live CFileFind (an ancestor, reached again through a link) cannot be
// listed again, so walks over link cycles end.
#include "platform/core/CString.h"

#include <sys/types.h>
#include <vector>

class CFileFind
{
public:
    CFileFind();
    ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // FALSE when the directory cannot be listed (missing, unreadable, not a directory, a cycle).
    BOOL FindFile(LPCTSTR pattern);
    // Makes the next entry current; FALSE when it is the last one.
    BOOL FindNextFile();
    void Close();

    BOOL IsDots() const;
    BOOL IsDirectory() const;
    // FIFOs, sockets and devices: entries without contents to read.
    BOOL IsSpecialFile() const;
    CString GetFileName() const;
    CString GetFilePath() const;

private:
    enum Kind : unsigned char { kFile, kDirectory, kSpecial };
    struct Entry
    {
        std::size_t nameOffset;
        Kind kind;
    };
    const char* NameOf(const Entry& e) const { return m_names.data() + e.nameOffset; }
    void AddEntry(int directoryFd, const char* name, unsigned char type, const CString& match, bool matchAll);

    CString m_strRoot;  // the directory without a trailing separator ("" for "/")
    std::vector<char> m_names;
    std::vector<Entry> m_entries;
    std::size_t m_nCurrent = 0;  // index of the current entry + 1; 0 before the first
    bool m_bRegistered = false;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};
