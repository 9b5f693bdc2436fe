#pragma once
// A path given on a command line, made absolute against the working directory: as the kernel
// reads it when it goes up (`a/link/..` is the parent of the link's target), else only tidied
// (`./a//b/` -> `/cwd/a/b`), so that a link keeps the name the user gave. No trailing slash but
// for the root.
#include <string>

std::string AbsolutePath(const std::string& path);
