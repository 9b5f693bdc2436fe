/*
 * Checks UTF-8 character by character: the first byte fixes the length and the range of the
 * second, and IsValidUtf8 steps on by the length found.
 */
#include "platform/core/Utf8.h"

// `i` must be less than text.size(), as text[i] is read unchecked.
std::size_t Utf8CharLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80)
        return 1;
    std::size_t length;
    // ED A0 80 would encode the surrogate U+D800; with `high` at 0x9F its second byte is refused.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            low = 0xA0;  // overlong below
        else if (b0 == 0xED)
            high = 0x9F;  // surrogates above
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;
        else if (b0 == 0xF4)
            high = 0x8F;  // beyond U+10FFFF above
    } else {
        return 0;
    }
    // The length is tested first, so a character cut off by the end is refused without reading
    // past it.
    if (text.size() - i < length || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8CharLength(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}
