#pragma once
// quenvik-verify --version, as GNU tools write it: "quenvik-verify (PACKAGE) VERSION", then the
// copyright line, all from the executable's own version record.
#include <optional>
#include <string>

// The two lines, each ending in a newline; none when the executable has no readable record.
std::optional<std::string> ToolVersionText();
