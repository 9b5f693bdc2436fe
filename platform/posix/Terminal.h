#pragma once
// Whether a standard stream is a terminal a person watches (rather than a file or a pipe), and
// how wide it is.
#include "platform/posix/FileIdentity.h"

#include <cstdio>
#include <vector>

bool AfxIsTerminal(std::FILE* stream);
// The columns of the terminal behind `stream`, read again after the terminal was resized; 0 when
// it is no terminal or does not say.
int AfxTerminalColumns(std::FILE* stream);

// The regular files that standard output and standard error write to (none for a terminal, a
// pipe or /dev/null): a run must not read what it writes itself.
std::vector<CFileIdentity> AfxFilesOfStandardOutputs();
