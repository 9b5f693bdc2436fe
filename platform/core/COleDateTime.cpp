/*
 * Holds a local date and time as separate fields and prints them in the user's locale. Format
 * turns the fields into an ICU instant as if they were UTC and formats that instant in UTC again,
 * so no time zone or daylight saving rule can shift them. An ICU failure along the way gives empty
 * text instead of an exception.
 */
#include "platform/core/COleDateTime.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

// The locale of the user's date and time formats, in the order the C library looks for it.
std::string UserTimeLocale()
{
    const char* name = nullptr;
    // The first variable that is set and not empty wins.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    std::string locale = name ? name : "";
    // "de_DE.UTF-8" becomes "de_DE"; without a dot or at sign, find_first_of gives npos and the
    // whole name stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Tested after the cut, so "C.UTF-8" lands here too.
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return "en_US_POSIX";
    return locale;
}

struct CloseFormat
{
    void operator()(UDateFormat* format) const { udat_close(format); }
};

// `date` formatted with one style of ICU's, in UTC: the fields are already local time.
CString FormatPart(UDate date, UDateFormatStyle timeStyle, UDateFormatStyle dateStyle, const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const UChar utc[] = {'U', 'T', 'C', 0};
    std::unique_ptr<UDateFormat, CloseFormat> format(
        udat_open(timeStyle, dateStyle, locale.c_str(), utc, -1, nullptr, 0, &status));
    if (U_FAILURE(status))
        return CString();
    UChar text[128];
    const int32_t length = udat_format(format.get(), date, text, 128, nullptr, &status);
    if (U_FAILURE(status))
        return CString();
    // A UTF-16 unit takes at most three bytes of UTF-8, so 128 units need 384 at most.
    char utf8[512];
    int32_t utf8Length = 0;
    u_strToUTF8(utf8, sizeof utf8, &utf8Length, text, length, &status);
    return U_FAILURE(status) ? CString() : CString(utf8, utf8Length);
}

}  // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
    : m_status(valid), m_year(year), m_month(month), m_day(day), m_hour(hour), m_minute(minute), m_second(second)
{
    // The fields keep their values even when the status becomes invalid.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        m_status = invalid;
}

COleDateTime COleDateTime::GetCurrentTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return COleDateTime();
    // The C library counts years from 1900 and months from 0: March 2024 arrives as 124 and 2.
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

// Both arguments are ignored; the layout depends on the environment's locale alone.
CString COleDateTime::Format(DWORD, LCID) const
{
    if (m_status != valid)
        return CString();
    UErrorCode status = U_ZERO_ERROR;
    const UChar utc[] = {'U', 'T', 'C', 0};
    UCalendar* calendar = ucal_open(utc, -1, "en_US_POSIX", UCAL_GREGORIAN, &status);
    if (U_FAILURE(status))
        return CString();
    ucal_setDateTime(calendar, m_year, m_month - 1, m_day, m_hour, m_minute, m_second, &status);
    // A new calendar starts at the current time and setting the fields leaves its milliseconds
    // alone, so they are cleared here.
    ucal_set(calendar, UCAL_MILLISECOND, 0);
    const UDate date = ucal_getMillis(calendar, &status);
    // Closed before the status check, so the failure path releases it too.
    ucal_close(calendar);
    if (U_FAILURE(status))
        return CString();

    const std::string locale = UserTimeLocale();
    CString text = FormatPart(date, UDAT_NONE, UDAT_SHORT, locale);
    // Exactly midnight prints the date alone; 00:00:01 prints both parts.
    if (m_hour != 0 || m_minute != 0 || m_second != 0)
        text += " " + FormatPart(date, UDAT_MEDIUM, UDAT_NONE, locale);
    return text;
}
