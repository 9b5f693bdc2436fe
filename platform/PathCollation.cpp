/*
 * Puts texts in one fixed order through a single ICU collator, either as byte keys for sorting
 * many texts or by comparing two directly. Both ways share the collator's settings, so they agree
 * on the order.
 */
#include "platform/PathCollation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstring>
#include <stdexcept>

namespace quenvik {
namespace {

UCollator* Collator()
{
    // Opened once, on first use, and kept until the program ends; if the setup throws, the next
    // call tries again.
    static UCollator* const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("", &status);  // root: the same on every machine and locale
        if (U_FAILURE(status))
            throw std::runtime_error("cannot open the root collation");
        ucol_setStrength(c, UCOL_SECONDARY);
        ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        // With numeric collation off, "file10" sorts before "file2", because 1 is less than 2.
        ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(c, UCOL_CASE_LEVEL, UCOL_OFF, &status);
        ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_OFF, &status);
        // ICU calls do nothing once status holds a failure, so one check covers the attributes
        // above.
        if (U_FAILURE(status))
            throw std::runtime_error("cannot configure the root collation");
        return c;
    }();
    return collator;
}

void ToUtf16(std::string_view text, std::vector<UChar>& out)
{
    // UTF-16 never needs more units than UTF-8 has bytes (four bytes give two units); the extra
    // one leaves room for a terminator.
    out.resize(text.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
}

}  // namespace

void AppendCollationKey(std::string_view text, std::vector<std::uint8_t>& out)
{
    thread_local std::vector<UChar> utf16;
    ToUtf16(text, utf16);
    const std::size_t at = out.size();
    std::size_t room = utf16.size() * 3 + 16;
    for (;;) {
        out.resize(at + room);
        const int32_t needed = ucol_getSortKey(Collator(), utf16.data(), static_cast<int32_t>(utf16.size()),
                                               out.data() + at, static_cast<int32_t>(room));
        if (needed > 0 && static_cast<std::size_t>(needed) <= room) {
            out.resize(at + static_cast<std::size_t>(needed));  // includes the terminating 0
            return;
        }
        // ICU returns the full size even when the key does not fit, so the next pass has enough
        // room.
        room = static_cast<std::size_t>(needed > 0 ? needed : 2 * static_cast<int32_t>(room));
    }
}

int CollateTexts(std::string_view a, std::string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(Collator(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                            static_cast<int32_t>(b.size()), &status);
}

}  // namespace quenvik
