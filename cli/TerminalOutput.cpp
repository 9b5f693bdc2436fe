#include "cli/TerminalOutput.h"

#include "cli/ExitStatus.h"
#include "platform/core/LineEscape.h"
#include "platform/posix/StopSignals.h"
#include "platform/posix/Terminal.h"

#include <cstdarg>
#include <cstdio>

void PrintMessage(const std::string& text)
{
    std::fprintf(stderr, "quenvik-verify: %s\n", EscapeResultLine(text).c_str());
}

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

CTerminalOutput::CTerminalOutput() : m_bProgress(AfxIsTerminal(stderr))
{
    // Result lines go out in large blocks unless someone watches them (a million paths would
    // otherwise take thousands of small writes).
    static char outputBuffer[1 << 20];  // static: stdout is flushed once more after main returns
    if (!AfxIsTerminal(stdout)) {
        std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
        m_bBuffered = true;
        m_lastFlush = std::chrono::steady_clock::now();
    }
}

void CTerminalOutput::FlushIfDue()
{
    if (!m_bWaiting || ++m_nSinceClock < 32)  // the clock asked only now and then
        return;
    m_nSinceClock = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastFlush < std::chrono::seconds(1))
        return;
    std::fflush(stdout);
    m_lastFlush = now;
    m_bWaiting = false;
}

void CTerminalOutput::Line(std::string_view line)
{
    const std::string text = EscapeResultLine(line);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    m_bWaiting = m_bBuffered;
    FlushIfDue();
}

void CTerminalOutput::RawLine(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    m_bWaiting = m_bBuffered;
    FlushIfDue();
}

void CTerminalOutput::Message(const std::string& text)
{
    ClearProgress();
    std::fflush(stdout);
    PrintMessage(text);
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
        std::fputs("\r\033[K", stderr);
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

void CTerminalOutput::Show(const char* format, ...)
{
    std::fflush(stdout);
    std::fputs("\r\033[K", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    m_bShown = true;
}
