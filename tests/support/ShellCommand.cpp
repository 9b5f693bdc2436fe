/*
 * Reads a shell command's standard output through a pipe to its end, then collects the exit
 * status.
 */
#include "tests/support/ShellCommand.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

CommandResult RunShellCommand(const std::string& command)
{
    CommandResult result{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        result.out.append(buffer.data(), n);
    // Waits for the shell, so it comes after the pipe is drained.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
