/*
 * Turns a Windows language id into an ICU locale, asks ICU for its display name in UTF-16 and
 * copies that out as UTF-8.
 */
#include "platform/core/LanguageName.h"

#include "platform/core/TextCopy.h"

#include <climits>
#include <cstring>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

DWORD VerLanguageName(DWORD language, LPTSTR name, DWORD size)
{
    if (!name || size == 0)
        return 0;
    // Later failures thus leave an empty, terminated name.
    name[0] = '\0';
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    const int32_t localeLength =
        uloc_getLocaleForLCID(static_cast<uint32_t>(language & 0xFFFF), locale, sizeof locale, &status);
    // Ids ICU knows only as the neutral root locale (0x0000, 0x0400, ...) name no language.
    if (U_FAILURE(status) || localeLength <= 0 || status == U_STRING_NOT_TERMINATED_WARNING ||
        std::strcmp(locale, "root") == 0)
        return 0;

    UChar display[256];
    // The null display locale selects ICU's default one.
    const int32_t displayLength = uloc_getDisplayName(locale, nullptr, display, 256, &status);
    if (U_FAILURE(status) || displayLength <= 0 || status == U_STRING_NOT_TERMINATED_WARNING)
        return 0;
    // A UTF-16 unit needs at most 3 bytes in UTF-8, so 256 units and the terminator fit.
    char utf8[256 * 3 + 1];
    u_strToUTF8(utf8, sizeof utf8, nullptr, display, displayLength, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return 0;
    lstrcpyn(name, utf8, size > INT_MAX ? INT_MAX : static_cast<int>(size));
    return static_cast<DWORD>(std::strlen(name));
}
