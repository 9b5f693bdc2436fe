#pragma once
// The files the tool writes besides its lines: the record, the SFV file and the PDF report.
// They are checked before the run, so that a long run does not end at a file that cannot be
// made, and written whole or not at all, so that a failed write leaves an earlier file as it was.
#include "platform/core/CString.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Why `path` cannot take the tool's output (for a message: in the user's language, the system's
// error texts aside), or an empty text when it can. Only a regular file is replaced: a folder,
// link, device, FIFO or socket at that name is refused, as is a file the user may not write.
std::string OutputFileProblem(const std::string& path);

// Writes `parts` one after another as the new contents of `fileName`, through a temporary file
// beside it; throws CFileException naming the file.
void WriteOutputFile(LPCTSTR fileName, std::initializer_list<std::string_view> parts);
