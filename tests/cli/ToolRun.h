#pragma once
// Runs the built quenvik-verify through the shell and collects what it wrote and its status.
#include <optional>
#include <string>

struct ToolRun
{
    int status;
    std::string out;
    std::string err;
};

// `s` as one shell word.
std::string Quote(const std::string& s);

// quenvik-verify with `arguments` (shell words), no input.
ToolRun Verify(const std::string& arguments);

// The same as an unprivileged user when the tests run as root; nothing when no such user can be
// taken.
std::optional<ToolRun> VerifyUnprivileged(const std::string& arguments);
