/*
 * Makes a path absolute by text alone, unless a ".." part makes the result depend on the links on
 * disk.
 */
#include "verify/AbsolutePath.h"

#include <algorithm>
#include <filesystem>

std::string AbsolutePath(const std::string& argument)
{
    std::error_code error;
    const std::filesystem::path given = std::filesystem::absolute(argument, error);
    const bool goesUp = std::any_of(given.begin(), given.end(), [](const auto& part) { return part == ".."; });
    std::string path = (goesUp ? std::filesystem::canonical(given, error) : given.lexically_normal()).string();
    if (path.empty())  // what the kernel cannot resolve stays as it was given
        path = given.lexically_normal().string();
    // Stops at one character, so "/" stays while "/a/" becomes "/a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
