#pragma once
// The verification record: what one run found, to tell later which files changed. A UTF-8 text
// file, one item a line ("\n"), paths escaped as result lines are and relative to the directory:
//
//   Quenvik record 1
//   directory: /media/disc
//   date: 2026-12-16T05:40:12Z
//   files: 2
//   cumulative: 424F3F1B
//   340BC6D9 A.TXT
//   CADBBE3D sub/b.txt
//
// The file lines are in the run's order; each holds the file's own CRC-32/JAMCRC, one space and
// its path. Version 2 ("Quenvik record 2") adds a line "hash: NAME" after the cumulative one
// (NAME as --hash takes it: sha256, blake2b, xxh3, ...), and each file line holds the file's hash
// (lower-case hexadecimal digits, two a byte) and one space between its CRC and its path, so
// that a change made to keep the CRC is caught too:
//
//   340BC6D9 a665a45920422f9d417e4867efdc4fb8a04a1f3fff1fa07e998e86f7f7a27ae3 A.TXT
//
// Reading is strict: any line out of this form is an error naming its line number.
#include "platform/core/MessageDigest.h"
#include "platform/core/WinTypes.h"

#include <optional>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr char kRecordFirstLine[] = "Quenvik record 1";
constexpr char kHashedRecordFirstLine[] = "Quenvik record 2";
// The longest line a record may hold, without its end: the reader refuses longer ones before
// holding them in memory, and the writer writes no record that would hold one.
constexpr std::size_t kMaxRecordLineLength = 1 << 20;

// The head of a record, up to and including the cumulative line (version 1), or the hash line
// when the record holds each file's `hash` (version 2).
std::string FormatRecordHead(std::string_view directory, std::string_view date, std::size_t files, DWORD cumulative,
                             std::optional<DigestKind> hash = std::nullopt);
// One file line; `hash` is the file's digest as raw bytes in a version-2 record, else empty.
std::string FormatRecordFileLine(DWORD crc, std::string_view hash, std::string_view relativePath);

// A record read back: its head and its files, stored compactly for trees of millions of files.
class VerificationRecord
{
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Reads and checks `fileName`; on failure `error` says what is wrong and on which line.
    bool Read(LPCTSTR fileName, std::string& error);

    const std::string& Directory() const { return m_directory; }
    // When the recorded run started, as the record writes it (UTC).
    const std::string& Date() const { return m_date; }
    DWORD Cumulative() const { return m_dwCumulative; }
    std::size_t GetCount() const { return m_files.size(); }
    std::string_view Path(std::size_t index) const;
    DWORD Crc(std::size_t index) const { return m_files[index].crc; }
    // The kind of hash each file line holds beside the CRC (version 2), or none (version 1).
    std::optional<DigestKind> HashKind() const { return m_hashKind; }
    // The file's hash as raw bytes; only when HashKind() is set.
    std::string_view Hash(std::size_t index) const;
    // The index of the file with exactly this relative path, or npos.
    std::size_t Find(std::string_view relativePath) const;

private:
    struct File
    {
        std::size_t offset;  // into m_paths
        std::uint32_t length;
        std::uint32_t crc;
    };

    // Takes one line; FALSE with `error` set when it is out of form.
    bool TakeLine(std::string_view line, std::size_t number, std::string& error);
    bool Finish(std::size_t lines, std::string& error);

    // The lines before the first file line: 5 in version 1, 6 in version 2.
    std::size_t HeadLines() const { return m_bVersion2 ? 6 : 5; }

    std::string m_directory;
    std::string m_date;
    bool m_bVersion2 = false;
    std::optional<DigestKind> m_hashKind;
    std::string m_hashes;  // DigestLength bytes a file, in the files' order
    DWORD m_dwCumulative = 0;
    unsigned long long m_nDeclaredFiles = 0;
    std::string m_paths;
    std::vector<File> m_files;
    std::vector<std::uint32_t> m_byPath;  // indices of m_files in byte order of their paths
};

// The record's form of a file's path: the full path with the directory and the separator after
// it cut off ("sub/b.txt" for /media/disc/sub/b.txt below /media/disc, and below /).
std::string_view RecordPath(std::string_view fullPath, std::string_view directory);
