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

// The sorted list's order: the collation, then the bytes.
bool SortsBefore(std::string_view a, std::string_view b);

// A weight for each byte, for texts made only of ASCII characters that the collation does not
// ignore: 0 for such a character and for every byte above 0x7F, 1 and up otherwise. Two texts
// whose bytes all have non-zero weights compare under the collation exactly as their weight
// sequences compare (position by position, a text that runs out first sorting first), so they
// can be ordered without sort keys. Null when the root collation does not allow that: every
// ASCII character must be one collation element, with no contraction among them and no
// difference at the second level alone (checked against ICU once).
const std::uint8_t* AsciiCollationWeights();

}  // namespace quenvik
