/*
 * Turns the locale variables and LANGUAGE into a preference list, reading the environment afresh
 * at each call.
 */
#include "platform/core/UserLanguages.h"

#include <cstdlib>

namespace {
// An empty variable counts as unset, so an empty LC_ALL lets LC_MESSAGES decide.
const char* Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string WithoutCodeset(const std::string& locale) { return locale.substr(0, locale.find_first_of(".@")); }
}  // namespace

std::vector<std::string> AfxUserLanguages()
{
    const char* locale = Set("LC_ALL");
    if (!locale)
        locale = Set("LC_MESSAGES");
    if (!locale)
        locale = Set("LANG");
    const std::string messages = locale ? WithoutCodeset(locale) : "C";
    // The codeset is already gone, so "C.UTF-8" counts as "C" too.
    if (messages == "C" || messages == "POSIX")
        return {};

    std::vector<std::string> languages;
    if (const char* list = Set("LANGUAGE")) {
        const std::string text = list;
        // In "de::fr" the empty middle piece is dropped; the last piece moves `from` past the
        // size, which ends the loop.
        for (std::size_t from = 0; from <= text.size();) {
            std::size_t colon = text.find(':', from);
            if (colon == std::string::npos)
                colon = text.size();
            if (const std::string language = WithoutCodeset(text.substr(from, colon - from)); !language.empty())
                languages.push_back(language);
            from = colon + 1;
        }
    }
    languages.push_back(messages);
    return languages;
}
