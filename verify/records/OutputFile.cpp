#include "verify/records/OutputFile.h"

#include "platform/core/MessageCatalogue.h"
#include "platform/posix/CAtomicFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// What kind of thing other than a regular file stands at a name, in the user's language.
const char* NotAFile(std::filesystem::file_type type)
{
    using std::filesystem::file_type;
    switch (type) {
    case file_type::directory:
        return AfxTranslate("is a directory");
    case file_type::symlink:
        return AfxTranslate("is a symbolic link");
    case file_type::character:
    case file_type::block:
        return AfxTranslate("is a device");
    case file_type::fifo:
        return AfxTranslate("is a FIFO");
    case file_type::socket:
        return AfxTranslate("is a socket");
    default:
        return AfxTranslate("is not a regular file");
    }
}

// A problem that names the folder: `format` (translated) with the folder for its %s.
std::string Naming(const char* format, const std::string& folder)
{
    CString text;
    text.Format(format, folder.c_str());
    return text.GetString();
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
            return Naming(AfxTranslate("no such directory: %s"), folder);
        if (folderStatus.type() == fs::file_type::none)
            return error.message();
        if (folderStatus.type() != fs::file_type::directory)
            return Naming(AfxTranslate("not a directory: %s"), folder);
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
