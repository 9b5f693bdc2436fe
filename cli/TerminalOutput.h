#pragma once
// What quenvik-verify writes: result lines on stdout, messages on stderr, and while stderr is a
// terminal a progress line that the next message or the end of the run wipes.
#include "platform/core/CString.h"

#include <chrono>
#include <string>
#include <string_view>

// Messages name files and arguments: escaped like result lines, so no name can write terminal
// controls or a line of its own.
void PrintMessage(const std::string& text);
// A usage error: the problem and where to find help; the usage status.
int Usage(const std::string& problem);
// A message about a failed read names the file being read when it does not name it already.
std::string NameTheFileRead(const CString& message, const CString& file);
// Flushes stdout: a failed write (a full disk, a closed pipe) is an error, not a success.
int FinishOutput(int status, const char* what = "the results");

class CTerminalOutput
{
public:
    CTerminalOutput();

    // One result line on stdout, escaped where it could pass for others.
    void Line(std::string_view line);
    // A line on stdout as it stands (its parts escaped already).
    void RawLine(std::string_view line);
    // A message on stderr, after the lines so far.
    void Message(const std::string& text);
    // The progress line, at most ten times a second.
    void FilesFound(int nFiles);
    void FilesRead(int nDone, int nFiles, ULONGLONG nBytes);
    void ClearProgress();

private:
    bool Due();
    void Show(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool m_bProgress;
    bool m_bShown = false;
    std::chrono::steady_clock::time_point m_last{};
};
