#pragma once
// The entries of one directory, read at once into one block of names, each with its kind. Links
// are followed for the kind; a link that leads nowhere (dangling, or in a loop) is special.
#include <cstddef>
#include <sys/types.h>
#include <vector>

namespace quenvik::posix {

enum class EntryKind : unsigned char
{
    file,
    directory,
    linkToDirectory,
    special,  // FIFOs, sockets, devices, files of pseudo file systems, links that lead nowhere:
              // no contents to verify
};

class DirectoryListing
{
public:
    // Reads the entries of the open directory `fd` on device `device` whose names match `pattern`
    // (fnmatch; null for all), "." and ".." included. FALSE when a read failed part-way: the
    // entries read before stay.
    bool Read(int fd, dev_t device, const char* pattern = nullptr);
    void Clear();

    std::size_t Count() const { return m_entries.size(); }
    const char* Name(std::size_t i) const { return m_names.data() + m_entries[i].nameOffset; }
    EntryKind Kind(std::size_t i) const { return m_entries[i].kind; }
    bool IsDots(std::size_t i) const;
    // The inode number of the entry, or of what a link leads to (0 where that is unknown); its
    // device is the directory's, or a link's target's on another, so a match alone proves nothing.
    ino_t Inode(std::size_t i) const { return m_entries[i].ino; }

private:
    void Add(int fd, dev_t device, const char* name, unsigned char type, ino_t ino);

    struct Entry
    {
        std::size_t nameOffset;
        ino_t ino;
        EntryKind kind;
    };
    std::vector<char> m_names;
    std::vector<Entry> m_entries;
};

}  // namespace quenvik::posix
