#pragma once
// What the command line asks of a program at its start: nothing, or to open a file (which may
// be a folder). The first argument that is not an option names it; "--" ends the options, so
// that a name starting with '-' can be given.
#include "platform/core/CString.h"

#include <vector>

class CCommandLineInfo
{
public:
    enum ShellCommand
    {
        FileNothing,
        FileOpen,
    };

    // Takes the arguments after the program's name (those the window system has not taken).
    void Parse(const std::vector<CString>& arguments);

    ShellCommand m_nShellCommand = FileNothing;
    CString m_strFileName;
};
