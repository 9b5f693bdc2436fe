// The date and time of printing in the user's formats: short date, one space, the time with
// seconds; the date alone at midnight exactly.
#include "platform/core/COleDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks the text of a date and time under different locale settings, which the tests choose
// through environment variables. The environment belongs to the whole process, so the fixture
// saves and clears the three variables before each test and puts them back afterwards. Each test
// thus starts with none of them set, whatever the machine uses.
class DateTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
            const char* value = std::getenv(name);
            // The text is copied before the variable is unset, as the pointer from getenv may not
            // outlive that; nullopt keeps an unset variable apart from an empty one.
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    void TearDown() override
    {
        // Must keep the order of SetUp, because the saved values are matched to the names by
        // index.
        const char* names[] = {"LC_ALL", "LC_TIME", "LANG"};
        for (int i = 0; i < 3; ++i) {
            if (m_saved[i])
                ::setenv(names[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(names[i]);
        }
    }
    std::vector<std::optional<std::string>> m_saved;
};

TEST_F(DateTextTest, UserFormats)
{
    const std::string narrowSpace = "\u202F";  // CLDR's space before AM and PM
    struct Case
    {
        const char* variable;
        const char* locale;
        COleDateTime time;
        std::string text;
    };
    const Case cases[] = {
        {"LANG", "en_US.UTF-8", COleDateTime(2005, 12, 14, 15, 45, 10), "12/14/05 3:45:10" + narrowSpace + "PM"},
        {"LC_TIME", "de_DE.UTF-8", COleDateTime(2005, 12, 14, 15, 45, 10), "14.12.05 15:45:10"},
        {"LC_ALL", "en_GB.UTF-8", COleDateTime(2005, 12, 14, 9, 5, 0), "14/12/2005 09:05:00"},
        {"LC_ALL", "de_DE.UTF-8", COleDateTime(2005, 12, 14, 0, 0, 0), "14.12.05"},  // midnight: the date alone
        {"LC_ALL", "de_DE.UTF-8", COleDateTime(2005, 12, 14, 0, 0, 1), "14.12.05 00:00:01"},
        {"LC_ALL", "C", COleDateTime(2005, 12, 14, 15, 45, 10), "12/14/05 3:45:10" + narrowSpace + "PM"},
        {"LC_ALL", "de_DE.UTF-8", COleDateTime(2005, 13, 14, 0, 0, 0), ""},  // not a date
        {"LC_ALL", "de_DE.UTF-8", COleDateTime(), ""},
    };
    // Each case unsets its variable again; otherwise an LC_ALL left from one case would outrank a
    // later LANG or LC_TIME.
    for (const Case& c : cases) {
        ::setenv(c.variable, c.locale, 1);
        EXPECT_EQ(std::string(c.time.Format(0, LANG_USER_DEFAULT).View()), c.text) << c.variable << "=" << c.locale;
        ::unsetenv(c.variable);
    }
}

// LC_TIME first wins over LANG, giving the German 14.12.05; adding LC_ALL then turns the same time
// into the British 14/12/2005.
TEST_F(DateTextTest, LcAllOutranksLcTimeOutranksLang)
{
    const COleDateTime time(2005, 12, 14, 15, 45, 10);
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::setenv("LC_TIME", "de_DE.UTF-8", 1);
    EXPECT_EQ(std::string(time.Format().View()), "14.12.05 15:45:10");
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(std::string(time.Format().View()), "14/12/2005 15:45:10");
}

TEST_F(DateTextTest, NowIsAValidLocalTime)
{
    EXPECT_EQ(COleDateTime::GetCurrentTime().GetStatus(), COleDateTime::valid);
    // The clock moves, so no exact text is compared; even at midnight the date remains, so the
    // text is not empty.
    EXPECT_FALSE(COleDateTime::GetCurrentTime().Format().IsEmpty());
}

}  // namespace
