#include "verify/records/ChecksumFile.h"

#include "verify/records/InputFile.h"

#include <algorithm>

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct AlgorithmName
{
    std::string_view name;  // as --format names it
    std::string_view tag;   // as tagged lines name it, without '-'
    std::string_view title;
    ChecksumAlgorithm algorithm;
    // What a part of a file's name (between dots) holds to tell it: "NAME", "NAMEsum" or
    // "NAMEsums", case ignored ("SHA256SUMS", "list.b2", "sha3-256.txt").
    std::string_view fileNames[2];
};

constexpr AlgorithmName kAlgorithms[] = {
    {"sfv", "CRC32", "CRC-32", ChecksumAlgorithm::kCrc32, {"sfv", {}}},
    {"md5", "MD5", "MD5", ChecksumAlgorithm::kMd5, {"md5", {}}},
    {"sha1", "SHA1", "SHA-1", ChecksumAlgorithm::kSha1, {"sha1", {}}},
    {"sha224", "SHA224", "SHA-224", ChecksumAlgorithm::kSha224, {"sha224", {}}},
    {"sha256", "SHA256", "SHA-256", ChecksumAlgorithm::kSha256, {"sha256", {}}},
    {"sha384", "SHA384", "SHA-384", ChecksumAlgorithm::kSha384, {"sha384", {}}},
    {"sha512", "SHA512", "SHA-512", ChecksumAlgorithm::kSha512, {"sha512", {}}},
    {"sha3-256", "SHA3256", "SHA3-256", ChecksumAlgorithm::kSha3_256, {"sha3-256", "sha3_256"}},
    {"sha3-512", "SHA3512", "SHA3-512", ChecksumAlgorithm::kSha3_512, {"sha3-512", "sha3_512"}},
    {"blake2b", "BLAKE2b", "BLAKE2b", ChecksumAlgorithm::kBlake2b, {"b2", "blake2b"}},
    {"xxh64", "XXH64", "XXH64", ChecksumAlgorithm::kXxh64, {"xxh64", {}}},
    {"xxh128", "XXH128", "XXH128", ChecksumAlgorithm::kXxh128, {"xxh128", {}}},
    {"xxh3", "XXH3", "XXH3", ChecksumAlgorithm::kXxh3, {"xxh3", {}}},
};

const AlgorithmName& NamesOf(ChecksumAlgorithm algorithm)
{
    return kAlgorithms[static_cast<std::size_t>(algorithm)];
}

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

// The algorithms whose hexadecimal digest has this many digits. XXH3 lines carry a prefix of
// their own ("XXH3_"), as XXH64 has as many digits, and xxhsum reads plain ones as XXH64.
std::vector<ChecksumAlgorithm> AlgorithmsOfDigits(std::size_t digits)
{
    std::vector<ChecksumAlgorithm> fitting;
    for (const auto& known : kAlgorithms)
        if (known.algorithm != ChecksumAlgorithm::kCrc32 && known.algorithm != ChecksumAlgorithm::kXxh3 &&
            2 * ValueLength(known.algorithm) == digits)
            fitting.push_back(known.algorithm);
    return fitting;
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
    std::vector<ChecksumAlgorithm> algorithms;  // those it fits: one, or several for an untagged line
    std::string value;
    std::string name;
    bool bBadEscape = false;
    int nSpacing = 0;  // of a GNU line: 1 or 2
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
    const std::optional<ChecksumAlgorithm> algorithm = AlgorithmOfTag(line.substr(0, open));
    ParsedLine parsed{ChecksumForm::kTagged, {}, {}, {}};
    if (!algorithm || !BytesOfHex(line.substr(close + 4), parsed.value) || parsed.value.size() != ValueLength(*algorithm))
        return std::nullopt;
    parsed.algorithms = {*algorithm};
    const std::string_view name = line.substr(open + 2, close - open - 2);
    parsed.bBadEscape = escaped ? !Unescape(name, parsed.name) : false;
    if (!escaped)
        parsed.name = name;
    return parsed;
}

// `spacing` is the file's so far (0: none yet): as sha256sum, a file whose lines had two
// characters between value and name reads a line with one as improperly formatted, and one whose
// lines had one takes a space or '*' after it as part of the name.
std::optional<ParsedLine> ParseGnu(std::string_view line, int spacing)
{
    const bool escaped = !line.empty() && line[0] == '\\';
    if (escaped)
        line.remove_prefix(1);
    const bool xxh3 = line.substr(0, 5) == "XXH3_"sv;
    if (xxh3)
        line.remove_prefix(5);
    const std::size_t digits = line.find(' ');
    if (digits == std::string_view::npos || digits + 1 >= line.size())
        return std::nullopt;
    const bool twoSpaced = line[digits + 1] == ' ' || line[digits + 1] == '*';
    const int nSpacing = twoSpaced && spacing != 1 ? 2 : 1;
    if (nSpacing == 1 && spacing == 2)
        return std::nullopt;
    if (digits + nSpacing >= line.size())
        return std::nullopt;
    ParsedLine parsed{ChecksumForm::kGnu, xxh3 ? std::vector<ChecksumAlgorithm>() : AlgorithmsOfDigits(digits), {}, {}};
    if (xxh3 && digits == 2 * DigestLength(DigestKind::kXxh3))
        parsed.algorithms = {ChecksumAlgorithm::kXxh3};
    parsed.nSpacing = nSpacing;
    if (parsed.algorithms.empty() || !BytesOfHex(line.substr(0, digits), parsed.value))
        return std::nullopt;
    const std::string_view name = line.substr(digits + nSpacing);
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
    ParsedLine parsed{ChecksumForm::kSfv, {ChecksumAlgorithm::kCrc32}, {}, {}};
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

// The candidates' titles for a message: "SHA-256 and SHA3-256", and their --format names.
std::string CandidatesText(const std::vector<ChecksumAlgorithm>& algorithms, bool bTitles, const char* last = nullptr)
{
    std::string text;
    for (std::size_t i = 0; i < algorithms.size(); ++i) {
        if (i > 0)
            text += i + 1 == algorithms.size() ? (last ? last : bTitles ? " and " : " or ") : ", ";
        text += bTitles ? NamesOf(algorithms[i]).title : NamesOf(algorithms[i]).name;
    }
    return text;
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
    return NamesOf(algorithm).title.data();
}

DigestKind DigestOf(ChecksumAlgorithm algorithm)
{
    return algorithm == ChecksumAlgorithm::kCrc32 ? DigestKind::kSha256
                                                  : static_cast<DigestKind>(static_cast<int>(algorithm) - 1);
}

ChecksumAlgorithm AlgorithmOf(DigestKind kind)
{
    return static_cast<ChecksumAlgorithm>(static_cast<int>(kind) + 1);
}

std::optional<ChecksumAlgorithm> AlgorithmOfFileName(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of('/');
    std::string base(fileName.substr(slash == std::string_view::npos ? 0 : slash + 1));
    for (char& c : base)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // The name's parts between dots: "SHA256SUMS", "list.b2", "sha3-256.txt", "x.sha512sum".
    for (std::size_t start = 0; start < base.size();) {
        const std::size_t dot = std::min(base.find('.', start), base.size());
        const std::string_view part = std::string_view(base).substr(start, dot - start);
        for (const auto& known : kAlgorithms)
            for (const std::string_view token : known.fileNames)
                if (!token.empty() && part.substr(0, token.size()) == token &&
                    (part.size() == token.size() || part.substr(token.size()) == "sum"sv || part.substr(token.size()) == "sums"sv))
                    return known.algorithm;
        start = dot + 1;
    }
    return std::nullopt;
}

bool ChecksumFile::Read(LPCTSTR fileName, std::optional<ChecksumAlgorithm> forced, std::string& error)
{
    *this = ChecksumFile();
    if (std::string_view(fileName) != "-"sv)
        m_named = AlgorithmOfFileName(fileName);
    std::size_t lines = 0;
    const auto take = [&](std::string_view line, std::size_t number, std::string& lineError) {
        return TakeLine(line, number, forced, lineError);
    };
    if (!ReadTextLines(fileName, kMaxChecksumLineLength, false, take, lines, error, true))
        return false;
    if (m_entries.empty()) {
        error = "no properly formatted checksum lines (SFV, *sum or tagged) in it";
        if (!m_misformatted.empty())
            error += "; " + LineError(m_misformatted.front().line, m_misformatted.front().reason) +
                     (m_misformatted.size() > 1 ? " (and " + std::to_string(m_misformatted.size() - 1) + " more)" : "");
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
        parsed = ParseGnu(line, m_nSpacing);
    if (!parsed && mayBeSfv)
        parsed = ParseSfv(line);
    const std::optional<ChecksumAlgorithm> wanted = m_bKnown ? std::optional(m_kind.algorithm) : forced;
    const auto misformatted = [&](std::string reason) {
        m_misformatted.push_back(MisformattedLine{number, std::move(reason)});
        return true;
    };
    if (!parsed) {
        const std::string expected = wanted ? std::string(ChecksumAlgorithmTitle(*wanted)) + " " : std::string();
        return misformatted("not a checksum line of a known form (" + expected +
                            (!mayBeSums ? "SFV: NAME CRC)" : !mayBeSfv ? "HEX  NAME or TAG (NAME) = HEX)" : "SFV, *sum or tagged)"));
    }
    std::vector<ChecksumAlgorithm>& fitting = parsed->algorithms;
    if (wanted) {
        if (std::find(fitting.begin(), fitting.end(), *wanted) == fitting.end())
            return misformatted("a " + CandidatesText(fitting, true, " or ") + " line where the file holds " +
                                ChecksumAlgorithmTitle(*wanted) + " values");
        fitting = {*wanted};
    } else if (fitting.size() > 1) {
        if (m_named && std::find(fitting.begin(), fitting.end(), *m_named) != fitting.end()) {
            fitting = {*m_named};
        } else {
            // Guessing would call every intact file changed.
            error = LineError(number, std::to_string(2 * parsed->value.size()) + " hexadecimal digits fit " +
                                          CandidatesText(fitting, true) +
                                          ", and nothing tells which: name it with --format (" +
                                          CandidatesText(fitting, false) +
                                          "), or use a file whose lines are tagged or whose name tells it (such as " +
                                          "SHA256SUMS, B2SUMS or list.sha3-256)");
            return false;
        }
    }
    if (parsed->bBadEscape)
        return misformatted("the name has a backslash that is not \\\\, \\n or \\r");
    std::string path;
    // "NAME/" names a folder, never a regular file, whatever NAME is.
    const bool bEndsInSlash = !parsed->name.empty() && parsed->name.back() == '/' && parsed->form != ChecksumForm::kSfv;
    if (!ConfinedName(parsed->name, path)) {
        error = LineError(number, "the name is refused: it is empty, absolute or has a \"..\" part, and names must stay "
                                  "inside the directory");
        return false;
    }
    if (parsed->nSpacing != 0)
        m_nSpacing = parsed->nSpacing;
    if (!m_bKnown) {
        m_kind = ChecksumFileKind{parsed->form, fitting.front()};
        m_bKnown = true;
        const auto undecided = std::move(m_undecided);
        if (m_kind.form == ChecksumForm::kSfv)
            for (const auto& [text, at] : undecided)
                if (!TakeLine(text, at, forced, error))
                    return false;
    }
    m_entries.push_back(ChecksumEntry{std::move(path), std::move(parsed->value), number, bEndsInSlash});
    return true;
}

std::optional<ChecksumFileKind> RecogniseChecksumFile(LPCTSTR fileName)
{
    constexpr std::size_t kLooked = 65536;
    ChecksumFile file;
    file.m_named = AlgorithmOfFileName(fileName);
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
    if ((whole || bEnough) && !file.Entries().empty() && file.Misformatted().empty())
        return file.Kind();
    return std::nullopt;
}
