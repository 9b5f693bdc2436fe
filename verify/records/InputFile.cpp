/*
 * Cuts a text file or a stream into lines and hands them one at a time to the caller's function,
 * which can stop the reading by returning false. ReadTextLines picks the source: C stdio for
 * standard input and FIFOs when the caller admits them, CFile for the rest. Either way SplitLines
 * does the cutting through a small read callback, so the length limit and the line numbers work
 * alike for both. A callback reports failure by throwing, since its 0 means the end; the function
 * that supplied it catches that and fills `error`.
 */
#include "verify/records/InputFile.h"

#include "platform/posix/CFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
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
    // Follows symbolic links, so a link to a folder counts as a folder. A name that does not exist
    // falls to the default and gives nullptr, which leaves it to the open to say why.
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

namespace {

// Cuts the bytes that `read` gives (0 at the end) into lines for `take`.
bool SplitLines(const std::function<std::size_t(char*, std::size_t)>& read, std::size_t maxLineLength,
                bool lastLineNeedsEnd, const TakeTextLine& take, std::size_t& lines, std::string& error)
{
    // Lines are cut from a fixed buffer; only the line being assembled is held.
    std::vector<char> buffer(65536);
    std::string line;
    bool bLineStarted = false;
    for (std::size_t n; (n = read(buffer.data(), buffer.size())) > 0;) {
        for (std::string_view rest(buffer.data(), n); !rest.empty();) {
            const std::size_t end = rest.find('\n');
            const std::size_t length = std::min(end, rest.size());
            // Tested before the bytes are added, so an endless line is refused without being held.
            // With a limit of 10, 8 bytes held and 3 more to come make 11 and fail; exactly 10
            // pass. `lines` counts those already handed over, hence the + 1.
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
    if (bLineStarted && !line.empty()) {
        if (lastLineNeedsEnd) {
            error = LineError(lines + 1, "cut off: the line has no end");
            return false;
        }
        return take(line, ++lines, error);
    }
    return true;
}

// A read error of a stream, thrown out of SplitLines's reader.
struct StreamError
{
    int error;
};

// Standard input ("-") or a pipe, read as a stream: it has no lock, identity or length to check.
bool ReadStreamLines(LPCTSTR fileName, std::size_t maxLineLength, bool lastLineNeedsEnd, const TakeTextLine& take,
                     std::size_t& lines, std::string& error)
{
    const bool bStandardInput = std::strcmp(fileName, "-") == 0;
    std::FILE* stream = bStandardInput ? stdin : std::fopen(fileName, "rb");
    if (!stream) {
        error = std::strerror(errno);
        return false;
    }
    const auto read = [stream](char* data, std::size_t size) {
        const std::size_t n = std::fread(data, 1, size, stream);
        // Bytes that arrived before an error are handed over first; only an empty read asks
        // whether it was the end or a failure.
        if (n == 0 && std::ferror(stream))
            throw StreamError{errno};
        return n;
    };
    bool bRead = false;
    try {
        bRead = SplitLines(read, maxLineLength, lastLineNeedsEnd, take, lines, error);
    } catch (const StreamError& streamError) {
        error = std::strerror(streamError.error);
    }
    if (!bStandardInput)
        std::fclose(stream);
    return bRead;
}

}  // namespace

bool ReadTextLines(LPCTSTR fileName, std::size_t maxLineLength, bool lastLineNeedsEnd, const TakeTextLine& take,
                   std::size_t& lines, std::string& error, bool bStreamsToo)
{
    lines = 0;
    const char* notAFile = bStreamsToo && std::strcmp(fileName, "-") == 0 ? "standard input" : NotARegularFile(fileName);
    // Compares the wording NotARegularFile returns: if "is a FIFO" changes there, it must change
    // here too, or FIFOs are refused.
    if (bStreamsToo && notAFile && (std::strcmp(notAFile, "standard input") == 0 || std::strcmp(notAFile, "is a FIFO") == 0))
        return ReadStreamLines(fileName, maxLineLength, lastLineNeedsEnd, take, lines, error);
    if (notAFile) {
        error = notAFile;
        return false;
    }
    CFile file;
    CFileException openError;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &openError)) {
        error = UnnamedError(openError);
        return false;
    }
    const auto read = [&file](char* data, std::size_t size) {
        return static_cast<std::size_t>(file.Read(data, static_cast<UINT>(size)));
    };
    try {
        if (!SplitLines(read, maxLineLength, lastLineNeedsEnd, take, lines, error))
            return false;
        // Inside the try, so that a CFileException from closing also fails the reading.
        file.Close();
    } catch (const CFileException& readError) {
        error = UnnamedError(readError);
        return false;
    }
    return true;
}
