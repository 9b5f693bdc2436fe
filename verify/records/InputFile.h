#pragma once
// Text files given from outside (records, checksum files), read line by line with bounds: only
// a regular file is opened (a FIFO or device could block or never end), and no line longer than
// the caller's limit is held in memory.
#include "platform/core/WinTypes.h"

#include <functional>
#include <string>
#include <string_view>

// Why `fileName` is not a file to read ("is a directory", "is a FIFO", "is a socket", "is a
// device"), or nullptr. The open checks the type again on what it opened.
const char* NotARegularFile(LPCTSTR fileName);

// Takes line `number` (from 1, without its "\n"); FALSE with `error` set ends the reading.
using TakeTextLine = std::function<bool(std::string_view line, std::size_t number, std::string& error)>;

// Reads `fileName` and hands each line to `take`. A last line without its end is taken too,
// unless `lastLineNeedsEnd`. FALSE with `error` ("line N: ..." when a line is at fault, else what
// is wrong with the file, without its name); `lines` gets the number of lines taken. With
// `bStreamsToo`, "-" is standard input, and a FIFO or pipe is read as a stream (a FIFO's open
// waits for its writer, as the user asked to read it).
bool ReadTextLines(LPCTSTR fileName, std::size_t maxLineLength, bool lastLineNeedsEnd, const TakeTextLine& take,
                   std::size_t& lines, std::string& error, bool bStreamsToo = false);

// "line N: text".
std::string LineError(std::size_t number, const std::string& text);
