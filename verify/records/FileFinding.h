#pragma once
// What a compare or a checksum check found for one file. Its line starts with the finding's text
// ("changed: sub/b.txt"), which scripts read: the texts stay as they are.
enum class FileFinding
{
    kOk,          // as recorded: a check says so of every file, a compare of none
    kChanged,
    kMissing,
    kNew,         // in the tree and not in the record: a compare's only
    kUnreadable,
};

// "OK", "changed", "missing", "new", "unreadable".
constexpr const char* FileFindingText(FileFinding finding)
{
    switch (finding) {
    case FileFinding::kOk: return "OK";
    case FileFinding::kChanged: return "changed";
    case FileFinding::kMissing: return "missing";
    case FileFinding::kNew: return "new";
    case FileFinding::kUnreadable: return "unreadable";
    }
    return "";
}
