#pragma once
// Whether a standard stream is a terminal a person watches (rather than a file or a pipe).
#include <cstdio>

bool AfxIsTerminal(std::FILE* stream);
