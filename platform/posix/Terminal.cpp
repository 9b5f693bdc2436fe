#include "platform/posix/Terminal.h"

#include <unistd.h>

bool AfxIsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }
