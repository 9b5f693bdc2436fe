/*
 * Takes the first argument that is no option as the file to open and ignores the rest; without
 * one, the members keep their values.
 */
#include "platform/window/CommandLineInfo.h"

void CCommandLineInfo::Parse(const std::vector<CString>& arguments)
{
    bool bOptionsEnded = false;
    for (const CString& argument : arguments) {
        if (!bOptionsEnded && argument == "--") {
            bOptionsEnded = true;
            continue;
        }
        // A lone "-" is not an option and is taken as a name.
        if (!bOptionsEnded && argument.GetLength() > 1 && argument[0] == '-')
            continue;  // an option of no meaning here
        if (argument.IsEmpty())
            continue;
        m_nShellCommand = FileOpen;
        m_strFileName = argument;
        return;
    }
}
