#pragma once
// UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing above U+10FFFF.
#include <cstddef>
#include <string_view>

// The length of the well-formed character starting at text[i], or 0 when none starts there.
std::size_t Utf8CharLength(std::string_view text, std::size_t i);

bool IsValidUtf8(std::string_view text);
