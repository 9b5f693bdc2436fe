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

// The build tree may lie below a folder another user cannot enter: as root, Verify runs a copy of
// the tool in a folder everyone may enter, made by this call, for the rest of the test binary.
void LetEveryoneRunTheTool();

// The same as an unprivileged user when the tests run as root; nothing when no such user can be
// taken.
std::optional<ToolRun> VerifyUnprivileged(const std::string& arguments);
