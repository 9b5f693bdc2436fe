#pragma once
// Running a shell command from a test: its standard output and exit status.
#include <string>

struct CommandResult
{
    int status;  // -1 when it did not exit normally
    std::string out;
};

CommandResult RunShellCommand(const std::string& command);
