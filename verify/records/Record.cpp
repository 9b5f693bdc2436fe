/*
 * Formats the text of a verification record and reads it back under the same rules. Read passes
 * the lines one by one to TakeLine, which goes by the line number, fills the head fields and
 * appends the files; Finish then checks the totals and sorts the index that Find searches. Paths
 * and hashes lie end to end in two strings, from which Path and Hash cut views. The formatting
 * functions and TakeLine must change together, since a line spelled otherwise is refused.
 */
#include "verify/records/Record.h"

#include "platform/core/LineEscape.h"
#include "platform/core/Utf8.h"
#include "verify/records/InputFile.h"
#include "verify/ResultLines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kHashLine = "hash: ";

bool ParseHex(std::string_view text, DWORD& value)
{
    // The exact length and digit set keep stoul from throwing or passing 32 bits, and refuse the
    // signs, spaces and "0x" it would take.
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
        // Without a further slash substr clamps the length, so the part is the rest of the path.
        // "/a", "a//b" and "a/" each yield an empty part and are refused.
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "."sv || part == ".."sv)
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

// The writer's form of a date, YYYY-MM-DDTHH:MM:SSZ in UTC, and a day the calendar has.
bool IsRecordDate(std::string_view text)
{
    constexpr std::string_view form = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == 'd' ? text[i] < '0' || text[i] > '9' : text[i] != form[i])
            return false;
    const auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested first because it indexes the table. In a leap year the bool adds a day
    // to February: 2024-02-29 passes, 2023-02-29 does not.
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1] + (month == 2 && leap))
        return false;
    return number(11, 2) <= 23 && number(14, 2) <= 59 && number(17, 2) <= 59;
}

}  // namespace

// TakeLine expects these lines by number, so their order is fixed.
std::string FormatRecordHead(std::string_view directory, std::string_view date, std::size_t files, DWORD cumulative,
                             std::optional<DigestKind> hash)
{
    return std::string(hash ? kHashedRecordFirstLine : kRecordFirstLine) + "\ndirectory: " + EscapeResultLine(directory) +
           "\ndate: " + std::string(date) + "\nfiles: " + std::to_string(files) + "\ncumulative: " +
           CrcText(cumulative).GetString() + "\n" + (hash ? std::string(kHashLine) + DigestOptionName(*hash) + "\n" : std::string());
}

std::string FormatRecordFileLine(DWORD crc, std::string_view hash, std::string_view relativePath)
{
    std::string line = CrcText(crc).GetString();
    if (!hash.empty()) {
        line += ' ';
        line += HexOfBytes(hash);
    }
    return line + " " + EscapeResultLine(relativePath) + "\n";
}

// With 32-byte digests, index 2 covers bytes 64 to 95. m_hashKind must be set, as it is
// dereferenced here.
std::string_view VerificationRecord::Hash(std::size_t index) const
{
    const std::size_t length = DigestLength(*m_hashKind);
    return std::string_view(m_hashes).substr(index * length, length);
}

std::string_view VerificationRecord::Path(std::size_t index) const
{
    return std::string_view(m_paths).substr(m_files[index].offset, m_files[index].length);
}

// A binary search over m_byPath, which Finish fills and sorts at the end of Read; before that
// nothing is found. Find relies on the byte order used there.
std::size_t VerificationRecord::Find(std::string_view relativePath) const
{
    const auto at = std::lower_bound(m_byPath.begin(), m_byPath.end(), relativePath,
                                     [&](std::uint32_t index, std::string_view path) { return Path(index) < path; });
    return at != m_byPath.end() && Path(*at) == relativePath ? *at : npos;
}

// Starts from an empty record, so nothing of an earlier Read remains. After a failure the lines
// already taken are still held, so the contents count only when this returns true.
bool VerificationRecord::Read(LPCTSTR fileName, std::string& error)
{
    *this = VerificationRecord();
    // The caller names the record: the messages here say only what is wrong with it.
    std::size_t lines = 0;
    const auto take = [this](std::string_view line, std::size_t number, std::string& lineError) {
        return TakeLine(line, number, lineError);
    };
    return ReadTextLines(fileName, kMaxRecordLineLength, true, take, lines, error) && Finish(lines, error);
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
        m_bVersion2 = line == std::string_view(kHashedRecordFirstLine);
        if (line == std::string_view(kRecordFirstLine) || m_bVersion2)
            return true;
        error = LineError(number, line.substr(0, 15) == "Quenvik record "sv
                                      ? "a record format this version does not know (it reads versions 1 and 2)"
                                      : std::string("not a Quenvik record"));
        return false;
    case 2:
        if (field("directory: ", value) && DecodePath(value, m_directory) && !m_directory.empty() && m_directory[0] == '/')
            return true;
        error = LineError(number, "expected \"directory: \" and an absolute path");
        return false;
    case 3:
        if (field("date: ", value) && IsRecordDate(value)) {
            m_date = value;
            return true;
        }
        error = LineError(number, "expected \"date: \" and the date of the run (YYYY-MM-DDTHH:MM:SSZ)");
        return false;
    case 4:
        // Twelve digits at most keep stoull from overflowing; the limit below then keeps indices
        // within the 32 bits m_byPath stores. "0" is taken, "007" is not.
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
    case 6:
        if (!m_bVersion2)
            break;
        // Assigns and tests at once: an empty result of DigestKindNamed refuses the line.
        if (field(kHashLine, value) && (m_hashKind = DigestKindNamed(value)))
            return true;
        error = LineError(number, "expected \"" + std::string(kHashLine) +
                                      "\" and md5, sha1, sha224, sha256, sha384, sha512, sha3-256, sha3-512, blake2b, "
                                      "xxh64, xxh128 or xxh3");
        return false;
    default:
        break;
    }
    // Checked before the line is parsed, so m_files cannot outgrow the declared count; too few
    // lines show only in Finish.
    if (m_files.size() == m_nDeclaredFiles) {
        error = LineError(number, "more file lines than the " + std::to_string(m_nDeclaredFiles) + " the record counts");
        return false;
    }
    DWORD crc = 0;
    std::string path;
    // The shortest line has 8 digits, a space and a path of one byte. The length test comes first
    // so that line[8] exists.
    if (line.size() < 10 || line[8] != ' ' || !ParseHex(line.substr(0, 8), crc)) {
        error = LineError(number, m_hashKind ? "expected 8 upper-case hexadecimal digits, a space, the hash, a space and a path"
                                             : "expected 8 upper-case hexadecimal digits, a space and a path");
        return false;
    }
    std::string_view rest = line.substr(9);
    if (m_hashKind) {
        // Two digits a byte: 32 bytes of SHA-256 make 64 digits, so rest needs at least 66
        // characters, counting the space and one byte of path.
        const std::size_t digits = 2 * DigestLength(*m_hashKind);
        std::string hash;
        if (rest.size() < digits + 2 || rest[digits] != ' ' || rest.substr(0, digits).find_first_not_of("0123456789abcdef") != std::string_view::npos ||
            !BytesOfHex(rest.substr(0, digits), hash)) {
            error = LineError(number, "expected the CRC, a space, " + std::to_string(digits) +
                                          " lower-case hexadecimal digits of the hash, a space and a path");
            return false;
        }
        // Added once a file line, in step with m_files, so that Hash can find its place by index
        // alone. A path refused below fails the whole Read.
        m_hashes += hash;
        rest.remove_prefix(digits + 1);
    }
    if (!DecodePath(rest, path) || !IsPlainRelativePath(path)) {
        error = LineError(number, "the path is not a plain relative path written as the record writes paths");
        return false;
    }
    // The offset is the length of m_paths before this path is added, so this must precede the
    // append.
    m_files.push_back(File{m_paths.size(), static_cast<std::uint32_t>(path.size()), static_cast<std::uint32_t>(crc)});
    m_paths += path;
    return true;
}

bool VerificationRecord::Finish(std::size_t lines, std::string& error)
{
    if (lines < HeadLines() || m_files.size() != m_nDeclaredFiles) {
        error = LineError(lines + 1, lines < HeadLines() ? std::string("the record ends inside its head")
                                                        : "the record ends after " + std::to_string(m_files.size()) +
                                                              " of its " + std::to_string(m_nDeclaredFiles) + " files");
        return false;
    }
    m_byPath.resize(m_files.size());
    for (std::size_t i = 0; i < m_byPath.size(); ++i)
        m_byPath[i] = static_cast<std::uint32_t>(i);
    // Only the indices are sorted; m_files stays in the order of the lines, on which Hash and the
    // line number below rely.
    std::sort(m_byPath.begin(), m_byPath.end(), [&](std::uint32_t a, std::uint32_t b) { return Path(a) < Path(b); });
    const auto twice = std::adjacent_find(m_byPath.begin(), m_byPath.end(),
                                          [&](std::uint32_t a, std::uint32_t b) { return Path(a) == Path(b); });
    if (twice != m_byPath.end()) {
        // The sort need not keep equal paths in their order, so the larger index picks the later
        // line of the two: indices 1 and 4 in version 1 give 5 + 1 + 4 = 10.
        error = LineError(HeadLines() + 1 + std::max(twice[0], twice[1]), "the path is listed twice");
        return false;
    }
    return true;
}

std::string_view RecordPath(std::string_view fullPath, std::string_view directory)
{
    // Cuts by length without comparing, so fullPath must start with directory. Below "/" the cut
    // takes the slash itself, and none is left to remove. The result is a view into fullPath's
    // text.
    std::string_view path = fullPath.substr(std::min(directory.size(), fullPath.size()));
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return path;
}
