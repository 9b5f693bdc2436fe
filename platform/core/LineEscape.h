#pragma once
// A result line stays one line and safe wherever a person sees or gets it (on screen, on the
// clipboard, on paper, on a terminal): a line holding a control character (C0, DEL, C1
// U+0080-U+009F, or a bidirectional embedding, override or isolate: U+202A-U+202E,
// U+2066-U+2069) or a byte that is not valid UTF-8, or starting with a backslash, is written
// with a leading backslash and its backslashes and those characters escaped (\\, \n, \r, \t,
// \xHH for each byte). Other lines are written as they are, so an escaped line is always valid
// UTF-8 and no file name can pass for another line.
#include <optional>
#include <string>
#include <string_view>

std::string EscapeResultLine(std::string_view line);

// The line that EscapeResultLine turned into `written`; nothing when `written` holds an escape
// that EscapeResultLine does not write.
std::optional<std::string> UnescapeResultLine(std::string_view written);
