#pragma once
// The source of a version record: the fixed part, string tables and translations, as written
// in a .version file:
//
//   # comment
//   FILEVERSION    3,3,0,0            PRODUCTVERSION 3,3,0,0
//   FILEFLAGSMASK  0x3F               FILEFLAGS 0
//   FILEOS 0x4   FILETYPE 0x1   FILESUBTYPE 0   FILEDATE 0,0
//   STRINGTABLE    040904b0           (the VALUE lines after it belong to it)
//   VALUE          Comments "text"    (UTF-8; \" and \\ escape)
//   TRANSLATION    0x0409 0x04B0      (one or more language/code-page pairs)
//
// One keyword per line. A record without STRINGTABLE or TRANSLATION lines has no
// StringFileInfo or VarFileInfo block.
#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

struct VersionRecordSource
{
    std::uint16_t fileVersion[4] = {};
    std::uint16_t productVersion[4] = {};
    std::uint32_t fileFlagsMask = 0, fileFlags = 0, fileOS = 0, fileType = 0, fileSubtype = 0;
    std::uint32_t fileDateMS = 0, fileDateLS = 0;

    struct StringTable
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;  // name, text
    };
    std::vector<StringTable> stringTables;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;  // language, code page
};

// Reads a source; on a fault throws std::runtime_error naming the line.
VersionRecordSource ParseVersionRecordSource(std::istream& in);
