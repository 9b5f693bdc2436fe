#include "cli/TerminalOutput.h"

#include "cli/ExitStatus.h"
#include "platform/core/LineEscape.h"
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
    std::fputs("Try 'quenvik-verify --help'.\n", stderr);
    return kUsage;
}

std::string NameTheFileRead(const CString& message, const CString& file)
{
    std::string text(message.View());
    if (!file.IsEmpty() && text.find(file.View()) == std::string::npos)
        ((text += " (while reading ") += file.View()) += ")";
    return text;
}

int FinishOutput(int status, const char* what)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "quenvik-verify: cannot write %s\n", what);
        return kUsage;
    }
    return status;
}

CTerminalOutput::CTerminalOutput() : m_bProgress(AfxIsTerminal(stderr))
{
    // Result lines go out in large blocks unless someone watches them (a million paths would
    // otherwise take thousands of small writes).
    static char outputBuffer[1 << 20];  // static: stdout is flushed once more after main returns
    if (!AfxIsTerminal(stdout))
        std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
}

void CTerminalOutput::Line(std::string_view line)
{
    const std::string text = EscapeResultLine(line);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

void CTerminalOutput::RawLine(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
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
        Show("%d files found", nFiles);
}

void CTerminalOutput::FilesRead(int nDone, int nFiles, ULONGLONG nBytes)
{
    if (m_bProgress && Due())
        Show("%d of %d files, %.1f MiB read", nDone, nFiles, static_cast<double>(nBytes) / (1024.0 * 1024.0));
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
