#pragma once
// The languages the user wants messages in, read from the environment as gettext reads it.
#include <string>
#include <vector>

// Most preferred first: LANGUAGE's colon-separated list, unless the locale (the first of LC_ALL,
// LC_MESSAGES, LANG that is set) is C or POSIX, which means English whatever LANGUAGE says; then
// that locale. Each name comes without its codeset and modifier ("de_DE.UTF-8@euro" gives
// "de_DE"). Empty: English.
std::vector<std::string> AfxUserLanguages();
