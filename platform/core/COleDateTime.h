#pragma once
// A local date and time to the second, and its text in the user's formats.
#include "platform/core/CString.h"

typedef DWORD LCID;
constexpr LCID LANG_USER_DEFAULT = 0x0400;

class COleDateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1 };

    COleDateTime() = default;  // invalid
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // Now, in local time; invalid when the clock cannot be turned into a local date and time.
    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    // The user's short date, one space and the user's time with seconds; at midnight exactly the
    // date alone. The user's formats are those of the locale of LC_ALL, LC_TIME or LANG. Empty
    // when invalid. Flags other than 0 and locales other than the user's are not known.
    CString Format(DWORD flags = 0, LCID locale = LANG_USER_DEFAULT) const;

private:
    DateTimeStatus m_status = invalid;
    int m_year = 0, m_month = 0, m_day = 0, m_hour = 0, m_minute = 0, m_second = 0;
};
