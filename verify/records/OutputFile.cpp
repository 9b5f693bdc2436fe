#include "verify/records/OutputFile.h"

#include "platform/posix/CAtomicFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// What kind of thing other than a regular file stands at a name.
const char* NotAFile(std::filesystem::file_type type)
{
    using std::filesystem::file_type;
    switch (type) {
    case file_type::directory:
        return "is a directory";
    case file_type::symlink:
        return "is a symbolic link";
    case file_type::character:
    case file_type::block:
        return "is a device";
    case file_type::fifo:
        return "is a FIFO";
    case file_type::socket:
        return "is a socket";
    default:
        return "is not a regular file";
    }
}

}  // namespace

std::string OutputFileProblem(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::none)
        return error.message();
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular)
        return NotAFile(status.type());
    if (status.type() == fs::file_type::not_found) {
        // A new file: its folder must be there.
        const fs::path parent = fs::path(path).parent_path();
        const std::string folder = parent.empty() ? "." : parent.string();
        const fs::file_status folderStatus = fs::status(folder, error);
        if (folderStatus.type() == fs::file_type::not_found)
            return "no such directory: " + folder;
        if (folderStatus.type() == fs::file_type::none)
            return error.message();
        if (folderStatus.type() != fs::file_type::directory)
            return "not a directory: " + folder;
    }
    const int denied = CAtomicFile::CheckAccess(path.c_str());
    return denied == 0 ? std::string() : std::strerror(denied);
}

void WriteOutputFile(LPCTSTR fileName, std::initializer_list<std::string_view> parts)
{
    CAtomicFile file(fileName);
    // Written in pieces: a UINT counts at most 4 GiB.
    for (std::string_view part : parts)
        for (std::size_t at = 0; at < part.size(); at += 1u << 30)
            file.Write(part.data() + at, static_cast<UINT>(std::min<std::size_t>(part.size() - at, 1u << 30)));
    file.Commit();
}
