#pragma once
// The fixed order of sorted lists of paths: the collation of PathCollation.h, then the bytes, so
// that texts equal under the collation ("A.txt" and "a.txt") still have one settled order. Long
// lists of plain ASCII texts are ordered by the collation's ASCII weights, shorter or other ones
// by ICU sort keys; both give the same order.
#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

namespace quenvik {

// The indexes of `texts` in their sorted order.
std::vector<std::uint32_t> CollationOrder(const std::vector<CString>& texts);

// Sorts `texts` into that order.
void SortCollated(std::vector<CString>& texts);

}  // namespace quenvik
