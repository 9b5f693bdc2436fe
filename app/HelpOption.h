#pragma once
// `quenvik --help`: the usage in the user's language on stdout, before any window system is
// asked for (it works without a display).
#include <cstdio>

// True when an argument before "--" is --help or -h.
bool IsHelpRequested(int argc, char** argv);

// Writes the usage to `out`; 0, or 1 when it cannot be written.
int PrintProgramHelp(std::FILE* out);
