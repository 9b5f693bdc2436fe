#include "verify/records/SumsFile.h"

namespace {

bool IsXxHash(DigestKind kind)
{
    return kind == DigestKind::kXxh64 || kind == DigestKind::kXxh128 || kind == DigestKind::kXxh3;
}

}  // namespace

bool AppendSumsLine(std::string& sums, DigestKind kind, bool bTagged, std::string_view relativePath, std::string_view hash)
{
    std::string name;
    bool bEscaped = false;
    if (IsXxHash(kind)) {
        // A line feed ends its line; a carriage return at the end is taken for a CRLF line end.
        if (relativePath.find('\n') != std::string_view::npos || relativePath.back() == '\r')
            return false;
        name = relativePath;
        // xxhsum writes XXH3 tagged only.
        bTagged = bTagged || kind == DigestKind::kXxh3;
    } else {
        name.reserve(relativePath.size());
        for (const char c : relativePath) {
            switch (c) {
            case '\\': name += "\\\\"; bEscaped = true; break;
            case '\n': name += "\\n"; bEscaped = true; break;
            case '\r': name += "\\r"; bEscaped = true; break;
            default: name += c;
            }
        }
    }
    if (bEscaped)
        sums += '\\';
    if (bTagged)
        (((sums += DigestName(kind)) += " (") += name) += ") = " + HexOfBytes(hash) + "\n";
    else
        ((sums += HexOfBytes(hash)) += "  ") += name + "\n";
    return true;
}
