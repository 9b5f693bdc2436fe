#pragma once
// Result lines on stdout stay one line each: a line holding a control character, or starting
// with a backslash, is written with a leading backslash and its backslashes and control
// characters escaped (\\, \n, \r, \t, \xHH). Other lines, UTF-8 or not, are written as they are.
#include <string>
#include <string_view>

std::string EscapeResultLine(std::string_view line);
