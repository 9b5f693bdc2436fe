#include "verify/records/InputFile.h"

#include "platform/posix/CFile.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// A read or open error as a text that does not name the file (the caller does).
std::string UnnamedError(const CFileException& e)
{
    if (e.m_cause == CFileException::fileChanged)
        return "changed while it was being read";
    if (e.m_lOsError > 0)
        return std::strerror(static_cast<int>(e.m_lOsError));
    return std::string(e.GetErrorMessage().GetString());
}

}  // namespace

const char* NotARegularFile(LPCTSTR fileName)
{
    std::error_code statusError;
    const auto type = std::filesystem::status(fileName, statusError).type();
    switch (type) {
    case std::filesystem::file_type::directory: return "is a directory";
    case std::filesystem::file_type::fifo: return "is a FIFO";
    case std::filesystem::file_type::socket: return "is a socket";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block: return "is a device";
    default: return nullptr;
    }
}

std::string LineError(std::size_t number, const std::string& text)
{
    return "line " + std::to_string(number) + ": " + text;
}

bool ReadTextLines(LPCTSTR fileName, std::size_t maxLineLength, bool lastLineNeedsEnd, const TakeTextLine& take,
                   std::size_t& lines, std::string& error)
{
    lines = 0;
    if (const char* notAFile = NotARegularFile(fileName)) {
        error = notAFile;
        return false;
    }
    CFile file;
    CFileException openError;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &openError)) {
        error = UnnamedError(openError);
        return false;
    }
    // Lines are cut from a fixed buffer; only the line being assembled is held.
    std::vector<char> buffer(65536);
    std::string line;
    bool bLineStarted = false;
    try {
        for (UINT n; (n = file.Read(buffer.data(), static_cast<UINT>(buffer.size()))) > 0;) {
            for (std::string_view rest(buffer.data(), n); !rest.empty();) {
                const std::size_t end = rest.find('\n');
                const std::size_t length = std::min(end, rest.size());
                if (line.size() + length > maxLineLength) {
                    error = LineError(lines + 1, "longer than " + std::to_string(maxLineLength) + " bytes");
                    return false;
                }
                line.append(rest.substr(0, length));
                bLineStarted = true;
                if (end == std::string_view::npos)
                    break;
                if (!take(line, ++lines, error))
                    return false;
                line.clear();
                bLineStarted = false;
                rest.remove_prefix(end + 1);
            }
        }
        file.Close();
    } catch (const CFileException& readError) {
        error = UnnamedError(readError);
        return false;
    }
    if (bLineStarted && !line.empty()) {
        if (lastLineNeedsEnd) {
            error = LineError(lines + 1, "cut off: the line has no end");
            return false;
        }
        return take(line, ++lines, error);
    }
    return true;
}
