/*
 * Turns a result line into text that cannot break its row: a line with nothing to escape is copied
 * unchanged, any other is rebuilt byte by byte behind a leading backslash.
 */
#include "cli/LineEscape.h"

#include <algorithm>

std::string EscapeResultLine(std::string_view line)
{
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::none_of(line.begin(), line.end(), isControl) && (line.empty() || line.front() != '\\'))
        return std::string(line);
    std::string out = "\\";
    for (const char c : line) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Byte 0x1B becomes \x1B: the high four bits pick 1, the low four pick B.
            if (isControl(c)) {
                static const char hex[] = "0123456789ABCDEF";
                out += "\\x";
                out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
                out += hex[static_cast<unsigned char>(c) & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out;
}
