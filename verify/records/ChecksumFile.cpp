#include "verify/records/ChecksumFile.h"

#include "verify/records/InputFile.h"

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct AlgorithmName
{
    std::string_view name;  // as --format names it
    std::string_view tag;   // as tagged lines name it
    ChecksumAlgorithm algorithm;
};

constexpr AlgorithmName kAlgorithms[] = {
    {"sfv", "CRC32", ChecksumAlgorithm::kCrc32},    {"md5", "MD5", ChecksumAlgorithm::kMd5},
    {"sha1", "SHA1", ChecksumAlgorithm::kSha1},     {"sha256", "SHA256", ChecksumAlgorithm::kSha256},
    {"sha512", "SHA512", ChecksumAlgorithm::kSha512},
};

std::size_t ValueLength(ChecksumAlgorithm algorithm)
{
    return algorithm == ChecksumAlgorithm::kCrc32 ? 4 : DigestLength(DigestOf(algorithm));
}

// The algorithm of a tagged line's tag ("SHA256" or "SHA-256").
std::optional<ChecksumAlgorithm> AlgorithmOfTag(std::string_view tag)
{
    std::string plain;
    for (const char c : tag)
        if (c != '-')
            plain += c;
    for (const auto& known : kAlgorithms)
        if (known.algorithm != ChecksumAlgorithm::kCrc32 && plain == known.tag)
            return known.algorithm;
    return std::nullopt;
}

// The algorithm whose hexadecimal digest has this many digits.
std::optional<ChecksumAlgorithm> AlgorithmOfDigits(std::size_t digits)
{
    for (const auto& known : kAlgorithms)
        if (known.algorithm != ChecksumAlgorithm::kCrc32 && 2 * ValueLength(known.algorithm) == digits)
            return known.algorithm;
    return std::nullopt;
}

// A name in the escaped form of the *sum tools: "\\\\", "\\n", "\\r".
bool Unescape(std::string_view escaped, std::string& name)
{
    name.clear();
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            name += escaped[i];
            continue;
        }
        if (++i == escaped.size())
            return false;
        switch (escaped[i]) {
        case '\\': name += '\\'; break;
        case 'n': name += '\n'; break;
        case 'r': name += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// One line as its form reads it: the algorithm it shows, the value and the name as written.
struct ParsedLine
{
    ChecksumForm form;
    std::optional<ChecksumAlgorithm> algorithm;
    std::string value;
    std::string name;
    bool bBadEscape = false;
};

std::optional<ParsedLine> ParseTagged(std::string_view line)
{
    const bool escaped = !line.empty() && line[0] == '\\';
    if (escaped)
        line.remove_prefix(1);
    const std::size_t open = line.find(" (");
    const std::size_t close = line.rfind(") = ");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
        return std::nullopt;
    ParsedLine parsed{ChecksumForm::kTagged, AlgorithmOfTag(line.substr(0, open)), {}, {}};
    if (!parsed.algorithm || !BytesOfHex(line.substr(close + 4), parsed.value) ||
        parsed.value.size() != ValueLength(*parsed.algorithm))
        return std::nullopt;
    const std::string_view name = line.substr(open + 2, close - open - 2);
    parsed.bBadEscape = escaped ? !Unescape(name, parsed.name) : false;
    if (!escaped)
        parsed.name = name;
    return parsed;
}

std::optional<ParsedLine> ParseGnu(std::string_view line)
{
    const bool escaped = !line.empty() && line[0] == '\\';
    if (escaped)
        line.remove_prefix(1);
    const std::size_t digits = line.find(' ');
    if (digits == std::string_view::npos || digits + 2 >= line.size() || (line[digits + 1] != ' ' && line[digits + 1] != '*'))
        return std::nullopt;
    ParsedLine parsed{ChecksumForm::kGnu, AlgorithmOfDigits(digits), {}, {}};
    if (!parsed.algorithm || !BytesOfHex(line.substr(0, digits), parsed.value))
        return std::nullopt;
    const std::string_view name = line.substr(digits + 2);
    parsed.bBadEscape = escaped ? !Unescape(name, parsed.name) : false;
    if (!escaped)
        parsed.name = name;
    return parsed;
}

std::optional<ParsedLine> ParseSfv(std::string_view line)
{
    const std::size_t gap = line.find_last_of(" \t");
    if (gap == std::string_view::npos || line.size() - gap - 1 != 8)
        return std::nullopt;
    ParsedLine parsed{ChecksumForm::kSfv, ChecksumAlgorithm::kCrc32, {}, {}};
    if (!BytesOfHex(line.substr(gap + 1), parsed.value))
        return std::nullopt;
    std::string_view name = line.substr(0, gap);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    parsed.name = name;
    // Folders as Windows tools write them.
    for (char& c : parsed.name)
        if (c == '\\')
            c = '/';
    return parsed;
}

// The name as a path below the directory: "." and empty parts dropped; FALSE when it is absolute
// or has a ".." part, which would leave the directory.
bool ConfinedName(const std::string& name, std::string& path)
{
    if (name.empty() || name[0] == '/')
        return false;
    path.clear();
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part = std::string_view(name).substr(start, slash - start);
        if (part == ".."sv)
            return false;
        if (!part.empty() && part != "."sv)
            (path.empty() ? path : path += '/') += part;
        start = slash + 1;
    }
    return !path.empty();
}

}  // namespace

std::optional<ChecksumAlgorithm> ChecksumAlgorithmNamed(std::string_view name)
{
    for (const auto& known : kAlgorithms)
        if (name == known.name)
            return known.algorithm;
    return std::nullopt;
}

const char* ChecksumAlgorithmTitle(ChecksumAlgorithm algorithm)
{
    switch (algorithm) {
    case ChecksumAlgorithm::kCrc32: return "CRC-32";
    case ChecksumAlgorithm::kMd5: return "MD5";
    case ChecksumAlgorithm::kSha1: return "SHA-1";
    case ChecksumAlgorithm::kSha256: return "SHA-256";
    case ChecksumAlgorithm::kSha512: return "SHA-512";
    }
    return "";
}

DigestKind DigestOf(ChecksumAlgorithm algorithm)
{
    switch (algorithm) {
    case ChecksumAlgorithm::kMd5: return DigestKind::kMd5;
    case ChecksumAlgorithm::kSha1: return DigestKind::kSha1;
    case ChecksumAlgorithm::kSha512: return DigestKind::kSha512;
    default: return DigestKind::kSha256;
    }
}

bool ChecksumFile::Read(LPCTSTR fileName, std::optional<ChecksumAlgorithm> forced, std::string& error)
{
    *this = ChecksumFile();
    std::size_t lines = 0;
    const auto take = [&](std::string_view line, std::size_t number, std::string& lineError) {
        return TakeLine(line, number, forced, lineError);
    };
    if (!ReadTextLines(fileName, kMaxChecksumLineLength, false, take, lines, error))
        return false;
    if (m_entries.empty()) {
        error = "no checksum lines (SFV, md5sum, sha1sum, sha256sum, sha512sum or tagged) in it";
        return false;
    }
    return true;
}

bool ChecksumFile::TakeLine(std::string_view line, std::size_t number, std::optional<ChecksumAlgorithm> forced,
                            std::string& error)
{
    if (number == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        line.remove_prefix(kByteOrderMark.size());
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) {
        error = LineError(number, "holds a NUL byte: not a checksum file");
        return false;
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos)
        return true;
    // Once the first line has set the kind, the others must keep to it.
    const bool mayBeSfv = m_bKnown ? m_kind.form == ChecksumForm::kSfv : !forced || forced == ChecksumAlgorithm::kCrc32;
    const bool mayBeSums = m_bKnown ? m_kind.form != ChecksumForm::kSfv : forced != ChecksumAlgorithm::kCrc32;
    if (line[0] == ';' && mayBeSfv)
        return true;  // a comment
    if (line[0] == '#' && mayBeSums) {
        // A comment of a *sum file, or in an SFV file a name: decided by the first line of values.
        if (!m_bKnown && mayBeSfv)
            m_undecided.emplace_back(line, number);
        return true;
    }
    std::optional<ParsedLine> parsed;
    if (mayBeSums && !(parsed = ParseTagged(line)))
        parsed = ParseGnu(line);
    if (!parsed && mayBeSfv)
        parsed = ParseSfv(line);
    const std::optional<ChecksumAlgorithm> wanted = m_bKnown ? std::optional(m_kind.algorithm) : forced;
    if (!parsed || (wanted && parsed->algorithm != wanted)) {
        const std::string expected = wanted ? std::string(ChecksumAlgorithmTitle(*wanted)) + " " : std::string();
        error = LineError(number, parsed ? "a " + std::string(ChecksumAlgorithmTitle(*parsed->algorithm)) +
                                               " line where the file holds " + expected + "values"
                                         : "not a checksum line of a known form (" + expected +
                                               (!mayBeSums ? "SFV: NAME CRC)"
                                                : !mayBeSfv ? "HEX  NAME or TAG (NAME) = HEX)"
                                                            : "SFV, *sum or tagged)"));
        return false;
    }
    if (parsed->bBadEscape) {
        error = LineError(number, "the name has a backslash that is not \\\\, \\n or \\r");
        return false;
    }
    std::string path;
    if (!ConfinedName(parsed->name, path)) {
        error = LineError(number, "the name is refused: it is empty, absolute or has a \"..\" part, and names must stay "
                                  "inside the directory");
        return false;
    }
    if (!m_bKnown) {
        m_kind = ChecksumFileKind{parsed->form, *parsed->algorithm};
        m_bKnown = true;
        const auto undecided = std::move(m_undecided);
        if (m_kind.form == ChecksumForm::kSfv)
            for (const auto& [text, at] : undecided)
                if (!TakeLine(text, at, forced, error))
                    return false;
    }
    m_entries.push_back(ChecksumEntry{std::move(path), std::move(parsed->value), number});
    return true;
}

std::optional<ChecksumFileKind> RecogniseChecksumFile(LPCTSTR fileName)
{
    constexpr std::size_t kLooked = 65536;
    ChecksumFile file;
    std::size_t seen = 0, lines = 0;
    std::string error;
    bool bEnough = false;
    // Lines past the first 64 KiB are not looked at: a big file is judged by its head.
    const auto take = [&](std::string_view line, std::size_t number, std::string& lineError) {
        if (!file.TakeLine(line, number, std::nullopt, lineError))
            return false;
        seen += line.size() + 1;
        bEnough = seen >= kLooked;
        return !bEnough;
    };
    const bool whole = ReadTextLines(fileName, kLooked, false, take, lines, error);
    if ((whole || bEnough) && !file.Entries().empty())
        return file.Kind();
    return std::nullopt;
}
