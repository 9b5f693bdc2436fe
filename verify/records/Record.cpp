#include "verify/records/Record.h"

#include "platform/core/LineEscape.h"
#include "platform/core/Utf8.h"
#include "platform/posix/CFile.h"
#include "verify/ResultLines.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace std::string_view_literals;

namespace {

// A record line longer than this is refused before it is held in memory.
constexpr std::size_t kMaxLineLength = 1 << 20;
constexpr std::size_t kHeadLines = 5;

bool ParseHex(std::string_view text, DWORD& value)
{
    if (text.size() != 8 || text.find_first_not_of("0123456789ABCDEF") != std::string_view::npos)
        return false;
    value = std::stoul(std::string(text), nullptr, 16);
    return true;
}

// The path a field holds, when the field is exactly what EscapeResultLine writes for it.
bool DecodePath(std::string_view field, std::string& path)
{
    const auto decoded = UnescapeResultLine(field);
    if (!decoded || EscapeResultLine(*decoded) != field)
        return false;
    path = *decoded;
    return true;
}

// A path below the directory: not absolute, no empty, "." or ".." component, no NUL.
bool IsPlainRelativePath(std::string_view path)
{
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return false;
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "."sv || part == ".."sv)
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

std::string LineError(std::size_t number, const std::string& text)
{
    return "line " + std::to_string(number) + ": " + text;
}

}  // namespace

std::string FormatRecordHead(std::string_view directory, std::string_view date, std::size_t files, DWORD cumulative)
{
    return std::string(kRecordFirstLine) + "\ndirectory: " + EscapeResultLine(directory) + "\ndate: " +
           std::string(date) + "\nfiles: " + std::to_string(files) + "\ncumulative: " + CrcText(cumulative).GetString() + "\n";
}

std::string FormatRecordFileLine(DWORD crc, std::string_view relativePath)
{
    return CrcText(crc).GetString() + (" " + EscapeResultLine(relativePath)) + "\n";
}

std::string_view VerificationRecord::Path(std::size_t index) const
{
    return std::string_view(m_paths).substr(m_files[index].offset, m_files[index].length);
}

std::size_t VerificationRecord::Find(std::string_view relativePath) const
{
    const auto at = std::lower_bound(m_byPath.begin(), m_byPath.end(), relativePath,
                                     [&](std::uint32_t index, std::string_view path) { return Path(index) < path; });
    return at != m_byPath.end() && Path(*at) == relativePath ? *at : npos;
}

bool VerificationRecord::Read(LPCTSTR fileName, std::string& error)
{
    *this = VerificationRecord();
    // A folder opens like a file on this system, and its read would be reported as access denied.
    std::error_code statusError;
    if (std::filesystem::is_directory(fileName, statusError)) {
        error = "is a directory";
        return false;
    }
    CFile file;
    CFileException openError;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &openError)) {
        error = openError.GetErrorMessage().GetString();
        return false;
    }
    // Lines are cut from a fixed buffer; only the line being assembled is held.
    static char buffer[65536];
    std::string line;
    std::size_t number = 1;
    try {
        for (UINT n; (n = file.Read(buffer, sizeof buffer)) > 0;) {
            for (std::string_view rest(buffer, n); !rest.empty();) {
                const std::size_t end = rest.find('\n');
                const std::size_t take = std::min(end, rest.size());
                if (line.size() + take > kMaxLineLength) {
                    error = LineError(number, "longer than " + std::to_string(kMaxLineLength) + " bytes");
                    return false;
                }
                line.append(rest.substr(0, take));
                if (end == std::string_view::npos)
                    break;
                if (!TakeLine(line, number, error))
                    return false;
                line.clear();
                ++number;
                rest.remove_prefix(end + 1);
            }
        }
        file.Close();
    } catch (const CFileException& readError) {
        CFileException named = readError;
        named.m_strFileName = fileName;
        error = named.GetErrorMessage().GetString();
        return false;
    }
    if (!line.empty()) {
        error = LineError(number, "cut off: the line has no end");
        return false;
    }
    return Finish(number - 1, error);
}

bool VerificationRecord::TakeLine(std::string_view line, std::size_t number, std::string& error)
{
    if (!IsValidUtf8(line)) {
        error = LineError(number, "not valid UTF-8");
        return false;
    }
    const auto field = [&](std::string_view key, std::string_view& value) {
        if (line.substr(0, key.size()) != key)
            return false;
        value = line.substr(key.size());
        return true;
    };
    std::string_view value;
    switch (number) {
    case 1:
        if (line == std::string_view(kRecordFirstLine))
            return true;
        error = LineError(number, line.substr(0, 15) == "Quenvik record "sv
                                      ? "a record format this version does not know (it reads \"" +
                                            std::string(kRecordFirstLine) + "\")"
                                      : std::string("not a Quenvik record"));
        return false;
    case 2:
        if (field("directory: ", value) && DecodePath(value, m_directory) && !m_directory.empty() && m_directory[0] == '/')
            return true;
        error = LineError(number, "expected \"directory: \" and an absolute path");
        return false;
    case 3:
        if (field("date: ", value) && !value.empty())
            return true;
        error = LineError(number, "expected \"date: \" and the date of the run");
        return false;
    case 4:
        if (field("files: ", value) && !value.empty() && value.size() <= 12 &&
            value.find_first_not_of("0123456789") == std::string_view::npos && (value == "0"sv || value[0] != '0')) {
            m_nDeclaredFiles = std::stoull(std::string(value));
            if (m_nDeclaredFiles <= 0xFFFFFFFFull)
                return true;
        }
        error = LineError(number, "expected \"files: \" and the number of files");
        return false;
    case 5:
        if (field("cumulative: ", value) && ParseHex(value, m_dwCumulative))
            return true;
        error = LineError(number, "expected \"cumulative: \" and 8 upper-case hexadecimal digits");
        return false;
    default:
        break;
    }
    if (m_files.size() == m_nDeclaredFiles) {
        error = LineError(number, "more file lines than the " + std::to_string(m_nDeclaredFiles) + " the record counts");
        return false;
    }
    DWORD crc = 0;
    std::string path;
    if (line.size() < 10 || line[8] != ' ' || !ParseHex(line.substr(0, 8), crc)) {
        error = LineError(number, "expected 8 upper-case hexadecimal digits, a space and a path");
        return false;
    }
    if (!DecodePath(line.substr(9), path) || !IsPlainRelativePath(path)) {
        error = LineError(number, "the path is not a plain relative path written as the record writes paths");
        return false;
    }
    m_files.push_back(File{m_paths.size(), static_cast<std::uint32_t>(path.size()), static_cast<std::uint32_t>(crc)});
    m_paths += path;
    return true;
}

bool VerificationRecord::Finish(std::size_t lines, std::string& error)
{
    if (lines < kHeadLines || m_files.size() != m_nDeclaredFiles) {
        error = LineError(lines + 1, lines < kHeadLines ? std::string("the record ends inside its head")
                                                        : "the record ends after " + std::to_string(m_files.size()) +
                                                              " of its " + std::to_string(m_nDeclaredFiles) + " files");
        return false;
    }
    m_byPath.resize(m_files.size());
    for (std::size_t i = 0; i < m_byPath.size(); ++i)
        m_byPath[i] = static_cast<std::uint32_t>(i);
    std::sort(m_byPath.begin(), m_byPath.end(), [&](std::uint32_t a, std::uint32_t b) { return Path(a) < Path(b); });
    const auto twice = std::adjacent_find(m_byPath.begin(), m_byPath.end(),
                                          [&](std::uint32_t a, std::uint32_t b) { return Path(a) == Path(b); });
    if (twice != m_byPath.end()) {
        error = LineError(kHeadLines + 1 + std::max(twice[0], twice[1]), "the path is listed twice");
        return false;
    }
    return true;
}

std::string_view RecordPath(std::string_view fullPath, std::string_view directory)
{
    std::string_view path = fullPath.substr(std::min(directory.size(), fullPath.size()));
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return path;
}
