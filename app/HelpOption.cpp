/*
 * Finds a help request among the arguments and prints the translated usage, so that main can
 * return the printing's status without starting the window program.
 */
#include "app/HelpOption.h"

#include "platform/core/MessageCatalogue.h"

#include <cstring>

// The search starts past the program's name and ends at the first --, so the arguments "-- --help"
// are no request.
bool IsHelpRequested(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

int PrintProgramHelp(std::FILE* out)
{
    std::fputs(AfxTranslate("Usage: quenvik [DIRECTORY | RECORD | CHECKSUM-FILE]\n"
                            "Opens the Quenvik window, which computes a CRC-32 over every file below a directory.\n"),
               out);
    std::fputs("\n", out);
    std::fputs(AfxTranslate("  DIRECTORY      select the directory, as Select Directory does\n"
                            "  RECORD         compare a Quenvik record with its directory\n"
                            "  CHECKSUM-FILE  check the files that an SFV or *sum file names, below its folder\n"
                            "  --help         show this text\n"
                            "When Quenvik already runs, the running window takes the argument.\n"
                            "Without a window: quenvik-verify --help.\n"),
               out);
    // Buffered text may fail only when it is flushed, so the flush comes first; ferror adds a
    // failure of the earlier fputs calls.
    return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
}
