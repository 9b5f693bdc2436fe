#include "cli/TerminalOutput.h"

#include "cli/ExitStatus.h"
#include "platform/core/LineEscape.h"
#include "platform/posix/StopSignals.h"
#include "platform/posix/Terminal.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {
// Standard error as the tool writes it while a run may be stopped: a reader that takes nothing
// holds it up only until a stop signal.
void WriteError(const std::string& text) { AfxWriteUnlessStopped(2, text.data(), text.size()); }
}  // namespace

void PrintMessage(const std::string& text) { WriteError("quenvik-verify: " + EscapeResultLine(text) + "\n"); }

int Usage(const std::string& problem)
{
    PrintMessage(problem);
    std::fputs(AfxTranslate("Try 'quenvik-verify --help'.\n"), stderr);
    return kUsage;
}

std::string NameTheFileRead(const CString& message, const CString& file)
{
    std::string text(message.View());
    if (!file.IsEmpty() && text.find(file.View()) == std::string::npos)
        return Translated("%s (while reading %s)", text, file);
    return text;
}

std::string StopMessage() { return Translated("stopped by %s", AfxStopSignalName(AfxStopSignal())); }

int FinishOutput(int status, const char* failure)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintMessage(failure);
        return kUsage;
    }
    return status;
}

CTerminalOutput::CTerminalOutput() : m_bProgress(AfxIsTerminal(stderr)), m_bLinesOnTerminal(AfxIsTerminal(stdout))
{
    // Result lines go out in large blocks unless someone watches them (a million paths would
    // otherwise take thousands of small writes).
    if (!m_bLinesOnTerminal) {
        m_bBuffered = true;
        m_pending.reserve(kBlock);
        m_lastFlush = std::chrono::steady_clock::now();
    }
}

CTerminalOutput::~CTerminalOutput() { Flush(); }

bool CTerminalOutput::Flush()
{
    if (!m_pending.empty() && !m_bFailed) {
        m_bFailed = !AfxWriteUnlessStopped(1, m_pending.data(), m_pending.size());
        m_bWriteStopped = m_bFailed && errno == EINTR;
    }
    m_pending.clear();
    m_bWaiting = false;
    return !m_bFailed;
}

void CTerminalOutput::FlushIfDue()
{
    if (!m_bBuffered || m_pending.size() >= kBlock) {
        Flush();
        return;
    }
    if (!m_bWaiting || ++m_nSinceClock < 32)  // the clock asked only now and then
        return;
    m_nSinceClock = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastFlush < std::chrono::seconds(1))
        return;
    Flush();
    m_lastFlush = now;
}

void CTerminalOutput::Line(std::string_view line) { RawLine(EscapeResultLine(line)); }

void CTerminalOutput::RawLine(std::string_view line)
{
    ClearProgressBeforeLine();
    if (m_bFailed)
        return;  // what follows a line that did not go out would mislead
    m_pending.append(line);
    m_pending += '\n';
    m_bWaiting = true;
    FlushIfDue();
}

void CTerminalOutput::Message(const std::string& text)
{
    ClearProgress();
    Flush();
    PrintMessage(text);
}

void ReportStopOnce()
{
    static bool s_bReported = false;
    if (s_bReported || !AfxStopSignal())
        return;
    s_bReported = true;
    PrintMessage(StopMessage());
}

void CTerminalOutput::NoteStop()
{
    if (!AfxStopSignal())
        return;
    ClearProgress();
    Flush();
    ReportStopOnce();
}

void CTerminalOutput::FilesFound(int nFiles)
{
    if (m_bProgress && nFiles > 0 && Due())
        Show(AfxTranslate("%s found"), CRunPace::FilesText(nFiles).GetString());
}

void CTerminalOutput::Progress(const CRunProgress& progress)
{
    if (!m_pace.IsStarted())
        m_pace.Start();
    if (!m_bProgress) {
        FlushIfDue();
        return;
    }
    if (!Due())
        return;
    CString text = CRunPace::DoneText(progress);
    const CString pace = m_pace.PaceText(progress);
    if (!pace.IsEmpty())
        text += ", " + pace;
    Show("%s", text.GetString());
}

void CTerminalOutput::ClearProgress()
{
    if (m_bShown)
        WriteError("\r\033[K");
    m_bShown = false;
}

bool CTerminalOutput::Due()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_last < std::chrono::milliseconds(100))
        return false;
    m_last = now;
    return true;
}

void CTerminalOutput::ClearProgressBeforeLine()
{
    // On the same terminal the line would be written after the progress text, on its row.
    if (m_bShown && m_bLinesOnTerminal)
        ClearProgress();
}

void CTerminalOutput::Show(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Flush();
    WriteError("\r\033[K" + FitToColumns(text, AfxTerminalColumns(stderr)));
    m_bShown = true;
}

std::string FitToColumns(std::string_view text, int nColumns)
{
    if (nColumns <= 0)
        return std::string(text);
    // One column less than the width: a text that fills the row would move the cursor to the
    // next one, and "\r" would no longer return to the progress text's start.
    const int nFit = nColumns - 1;
    int nShown = 0;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) != 0x80 && nShown++ == nFit)  // a character starts here
            break;
    }
    return std::string(text.substr(0, at));
}
