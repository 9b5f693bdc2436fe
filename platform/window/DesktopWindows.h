#pragma once
// The top-level windows on the user's desktop, of every program, front to back, and a way to
// bring one of them forward: what a second start searches for the first one's window. A backend
// that can see them offers this service (CBackend::DesktopWindows).
#include "platform/core/CString.h"

#include <cstdint>
#include <vector>

class CDesktopWindows
{
public:
    using Id = std::uint64_t;

    virtual ~CDesktopWindows() = default;
    virtual std::vector<Id> FrontToBack() = 0;
    // The window's title as UTF-8; empty when it has none or no longer exists.
    virtual CString Title(Id window) = 0;
    // Brings the window to the front and gives it the focus; nothing else is done to it.
    virtual void Activate(Id window) = 0;
};
