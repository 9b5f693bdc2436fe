#include "platform/core/LineEscape.h"

#include "platform/core/Utf8.h"

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The embeddings, overrides and isolates of the bidirectional algorithm (U+202A-U+202E,
// U+2066-U+2069), at a 3-byte character: they would show a name, or the rest of a line, in
// another order than its bytes.
bool IsBidiControl(std::string_view line, std::size_t i)
{
    const auto b1 = static_cast<unsigned char>(line[i + 1]), b2 = static_cast<unsigned char>(line[i + 2]);
    return static_cast<unsigned char>(line[i]) == 0xE2 &&
           ((b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) || (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9));
}

// The bytes at line[i] that go out as they are: 0 when line[i] needs an escape.
std::size_t PlainLength(std::string_view line, std::size_t i)
{
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == '\\' || IsControl(c))
        return 0;
    const std::size_t n = Utf8CharLength(line, i);
    const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(line[i + 1]) <= 0x9F;
    return c1 || (n == 3 && IsBidiControl(line, i)) ? 0 : n;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string EscapeResultLine(std::string_view line)
{
    // A backslash needs an escape only in a line that is escaped anyway, or at its start.
    bool plain = line.empty() || line.front() != '\\';
    for (std::size_t i = 0; plain && i < line.size();) {
        const std::size_t n = line[i] == '\\' ? 1 : PlainLength(line, i);
        plain = n != 0;
        i += n;
    }
    if (plain)
        return std::string(line);

    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\\";
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t n = PlainLength(line, i)) {
            out.append(line, i, n);
            i += n;
            continue;
        }
        // A C1 or bidirectional control is escaped byte by byte, like a byte that starts no
        // character.
        std::size_t n = Utf8CharLength(line, i);
        n = n == 0 ? 1 : n;
        for (; n > 0; --n, ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
        }
    }
    return out;
}

std::optional<std::string> UnescapeResultLine(std::string_view written)
{
    if (written.empty() || written.front() != '\\')
        return std::string(written);
    std::string line;
    for (std::size_t i = 1; i < written.size(); ++i) {
        if (written[i] != '\\') {
            line += written[i];
            continue;
        }
        if (++i == written.size())
            return std::nullopt;
        switch (written[i]) {
        case '\\': line += '\\'; break;
        case 'n': line += '\n'; break;
        case 'r': line += '\r'; break;
        case 't': line += '\t'; break;
        case 'x': {
            const int high = i + 2 < written.size() ? HexValue(written[i + 1]) : -1;
            const int low = high >= 0 ? HexValue(written[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            line += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return line;
}
