#pragma once
// What quenvik-verify writes: result lines on stdout, messages on stderr, and while stderr is a
// terminal a progress line that the next message or the end of the run wipes. Lines for a pipe
// or a file go out in large blocks, but at least once a second while new ones wait, so a reader
// keeps up with a long run; whatever waits goes out when the tool ends, interrupted or not.
#include "platform/core/CString.h"
#include "platform/core/MessageCatalogue.h"
#include "verify/RunPace.h"

#include <chrono>
#include <string>
#include <string_view>

// Messages name files and arguments: escaped like result lines, so no name can write terminal
// controls or a line of its own.
void PrintMessage(const std::string& text);
// What Formatted puts for a %s.
inline const char* FormatArgument(const char* value) { return value; }
inline const char* FormatArgument(const std::string& value) { return value.c_str(); }
inline const char* FormatArgument(const CString& value) { return value.GetString(); }
// `format` with `values` (texts, one %s each) in it.
template <class... Values>
std::string Formatted(const char* format, const Values&... values)
{
    CString text;
    text.Format(format, FormatArgument(values)...);
    return std::string(text.View());
}
// A message in the user's language: the translation of `format` with `values` in it.
template <class... Values>
std::string Translated(const char* format, const Values&... values)
{
    return Formatted(AfxTranslate(format), values...);
}
// The same for a text with plural forms, chosen by `n` (which the text names as one of the %s).
template <class... Values>
std::string TranslatedPlural(const char* singular, const char* plural, unsigned long n, const Values&... values)
{
    return Formatted(AfxTranslatePlural(singular, plural, n), values...);
}
// A usage error: the problem and where to find help; the usage status.
int Usage(const std::string& problem);
// A message about a failed read names the file being read when it does not name it already.
std::string NameTheFileRead(const CString& message, const CString& file);
// The message of a run that a stop signal ended.
std::string StopMessage();
// Writes it, once, when a stop signal was noted: before what the stop left unwritten.
void ReportStopOnce();
// Flushes stdout: a failed write (a full disk, a closed pipe) is an error, not a success, and
// `failure` (in the user's language) says so.
int FinishOutput(int status, const char* failure);

// `text` cut to fit a terminal row of `nColumns` (all of it for 0) without moving the cursor to
// the next row: one character a column.
std::string FitToColumns(std::string_view text, int nColumns);

class CTerminalOutput
{
public:
    CTerminalOutput();
    // Sends what waits, as far as it goes.
    ~CTerminalOutput();
    CTerminalOutput(const CTerminalOutput&) = delete;
    CTerminalOutput& operator=(const CTerminalOutput&) = delete;

    // One result line on stdout, escaped where it could pass for others.
    void Line(std::string_view line);
    // A line on stdout as it stands (its parts escaped already).
    void RawLine(std::string_view line);
    // A message on stderr, after the lines so far.
    void Message(const std::string& text);
    // Sends the lines that wait: FALSE once a line could not be written (a full disk, a closed
    // pipe, or a stop signal while the reader took nothing); the lines after it are dropped.
    bool Flush();
    // Whether a stop signal ended a write of the lines.
    bool WriteStopped() const { return m_bWriteStopped; }
    // The message that a stop signal stopped the tool, once, when one was noted.
    void NoteStop();
    // Whether a person watches the progress line (the run then measures its totals).
    bool ShowsProgress() const { return m_bProgress; }
    // The progress line, at most ten times a second: the files found by the scan, then the files
    // and bytes read of the totals, the share, the rate and the time left.
    void FilesFound(int nFiles);
    void Progress(const CRunProgress& progress);
    void ClearProgress();

private:
    bool Due();
    // Lines waiting for a pipe go out once a second has passed since the last block.
    void FlushIfDue();
    void Show(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ClearProgressBeforeLine();

    bool m_bProgress;
    bool m_bLinesOnTerminal;
    bool m_bShown = false;
    std::chrono::steady_clock::time_point m_last{};
    CRunPace m_pace;
    static constexpr std::size_t kBlock = 1 << 20;
    std::string m_pending;
    bool m_bFailed = false;
    bool m_bWriteStopped = false;
    bool m_bBuffered = false;
    bool m_bWaiting = false;  // lines written since the last block went out
    int m_nSinceClock = 0;
    std::chrono::steady_clock::time_point m_lastFlush{};
};
