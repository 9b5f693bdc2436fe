#include "platform/core/PathCollation.h"

#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

namespace quenvik {
namespace {

UCollator* OpenRootCollator(UCollationStrength strength)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("", &status);  // root: the same on every machine and locale
    if (U_FAILURE(status))
        throw std::runtime_error("cannot open the root collation");
    ucol_setStrength(c, strength);
    ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(c, UCOL_CASE_LEVEL, UCOL_OFF, &status);
    ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_OFF, &status);
    if (U_FAILURE(status))
        throw std::runtime_error("cannot configure the root collation");
    return c;
}

UCollator* Collator()
{
    static UCollator* const collator = OpenRootCollator(UCOL_SECONDARY);
    return collator;
}

void ToUtf16(std::string_view text, std::vector<UChar>& out)
{
    out.resize(text.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
}

// ---- ASCII weights ---------------------------------------------------------------------------
// When each ASCII character is exactly one collation element and no contraction joins them,
// comparing two ASCII texts under the collation is comparing their elements' primary weights in
// turn (a text that runs out first sorting first); the second level can only decide between
// texts whose characters are pairwise equal at the first level, and when no two ASCII characters
// differ at the second level alone, it never does. The rank of a character's primary weight
// among those of the ASCII characters then serves as its one-byte weight.

using ByteWeights = std::array<std::uint8_t, 256>;  // 0: ignorable or not ASCII

ByteWeights RankAscii(UCollator* collator)
{
    auto compare = [collator](UChar a, UChar b) { return ucol_strcoll(collator, &a, 1, &b, 1); };
    ByteWeights weights{};
    std::vector<UChar> counted;
    const UChar none = 0;
    for (UChar c = 0; c < 128; ++c)
        if (ucol_strcoll(collator, &c, 1, &none, 0) != UCOL_EQUAL)
            counted.push_back(c);
    std::stable_sort(counted.begin(), counted.end(), [&](UChar a, UChar b) { return compare(a, b) == UCOL_LESS; });
    std::uint8_t rank = 0;
    for (std::size_t i = 0; i < counted.size(); ++i) {
        if (i == 0 || compare(counted[i - 1], counted[i]) != UCOL_EQUAL)
            ++rank;
        weights[counted[i]] = rank;
    }
    return weights;
}

// True when some item of `set` (a code point range or a string) is made of ASCII characters only.
bool HasAsciiItem(const USet* set)
{
    const int32_t count = uset_getItemCount(set);
    for (int32_t i = 0; i < count; ++i) {
        UChar32 start = 0, end = 0;
        UChar text[64];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uset_getItem(set, i, &start, &end, text, 64, &status);
        if (U_FAILURE(status))
            return true;  // cannot tell: assume the worst
        if (length == 0 && start < 0x80)
            return true;
        if (length > 0 && std::all_of(text, text + length, [](UChar u) { return u < 0x80; }))
            return true;
    }
    return false;
}

std::optional<ByteWeights> MakeAsciiWeights()
{
    const ByteWeights weights = RankAscii(Collator());

    // No ASCII character may differ from another at the second level alone, nor be ignorable
    // at the first level only: the ranks at primary strength must be the same.
    UCollator* primary = OpenRootCollator(UCOL_PRIMARY);
    const bool samePrimary = RankAscii(primary) == weights;
    ucol_close(primary);

    UErrorCode status = U_ZERO_ERROR;
    USet* contractions = uset_openEmpty();
    USet* expansions = uset_openEmpty();
    ucol_getContractionsAndExpansions(Collator(), contractions, expansions, true, &status);
    const bool oneElementEach = U_SUCCESS(status) && !HasAsciiItem(contractions) && !HasAsciiItem(expansions);
    uset_close(contractions);
    uset_close(expansions);

    if (samePrimary && oneElementEach)
        return weights;
    return std::nullopt;
}

}  // namespace

void AppendCollationKey(std::string_view text, std::vector<std::uint8_t>& out)
{
    thread_local std::vector<UChar> utf16;
    thread_local std::vector<std::uint8_t> key(256);
    ToUtf16(text, utf16);
    for (;;) {
        const int32_t needed = ucol_getSortKey(Collator(), utf16.data(), static_cast<int32_t>(utf16.size()),
                                               key.data(), static_cast<int32_t>(key.size()));
        if (needed > 0 && static_cast<std::size_t>(needed) <= key.size()) {
            out.insert(out.end(), key.data(), key.data() + needed);  // includes the terminating 0
            return;
        }
        key.resize(needed > 0 ? static_cast<std::size_t>(needed) : 2 * key.size());
    }
}

int CollateTexts(std::string_view a, std::string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(Collator(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                            static_cast<int32_t>(b.size()), &status);
}

bool SortsBefore(std::string_view a, std::string_view b)
{
    const int byCollation = CollateTexts(a, b);
    return byCollation != 0 ? byCollation < 0 : a < b;
}

const std::uint8_t* AsciiCollationWeights()
{
    static const std::optional<ByteWeights> weights = MakeAsciiWeights();
    return weights ? weights->data() : nullptr;
}

}  // namespace quenvik
