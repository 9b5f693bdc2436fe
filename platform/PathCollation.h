#pragma once
// The fixed order of the sorted list box: ICU root collation at secondary strength (letter case
// ignored, accents not), punctuation significant, digits compared one by one. Texts are taken
// as UTF-8; bytes that are not valid UTF-8 collate as U+FFFD. Keys compare with memcmp.
#include <cstdint>
#include <string_view>
#include <vector>

namespace quenvik {

// Appends the sort key of `text` to `out`.
void AppendCollationKey(std::string_view text, std::vector<std::uint8_t>& out);

// <0, 0, >0 under the collation alone (texts that differ only in case compare equal).
int CollateTexts(std::string_view a, std::string_view b);

}  // namespace quenvik
