#include "platform/core/TextCopy.h"

#include <cstring>

LPTSTR lstrcpyn(LPTSTR dest, LPCTSTR source, int maxLength)
{
    if (!dest || maxLength <= 0)
        return dest;
    const std::size_t room = static_cast<std::size_t>(maxLength) - 1;
    std::size_t length = source ? ::strnlen(source, room + 1) : 0;
    if (length > room) {
        length = room;
        // Back to the start of the character that the cut would split.
        while (length > 0 && (static_cast<unsigned char>(source[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memmove(dest, source ? source : "", length);
    dest[length] = '\0';
    return dest;
}
