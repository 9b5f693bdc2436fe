#pragma once
// What tells one state of a file from another without reading it: the file (device, inode,
// type) and its size and modification and change times. Bytes read while the identity held
// are the file's bytes for as long as it is the same; a write or truncation moves the times,
// except within one tick of a coarse file system clock, which is why a reader that must see
// every change also holds a read lease while it reads.
#include <optional>
#include <sys/stat.h>

struct CFileIdentity
{
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t mode = 0;
    off_t size = 0;
    timespec modifyTime{};
    timespec changeTime{};

    CFileIdentity() = default;
    explicit CFileIdentity(const struct stat& st);
    // The file the path names now (links followed, as an open follows them); none when it
    // cannot be asked.
    static std::optional<CFileIdentity> OfPath(const char* path);

    bool IsRegularFile() const { return S_ISREG(mode); }
    bool operator==(const CFileIdentity& other) const;
    bool operator!=(const CFileIdentity& other) const { return !(*this == other); }
};
