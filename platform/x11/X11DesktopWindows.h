#pragma once
// The desktop's top-level windows on an X11 display (libX11), for the platform's EnumWindows:
// front to back as the window manager stacks them (_NET_CLIENT_LIST_STACKING) or, without one,
// the root's viewable children; titles from _NET_WM_NAME, else WM_NAME; activation through the
// window manager (_NET_ACTIVE_WINDOW), else raise and focus.
#include "platform/window/DesktopWindows.h"

#include <memory>

struct _XDisplay;

class CX11DesktopWindows : public CDesktopWindows
{
public:
    // Opens its own connection to `displayName` (null: $DISPLAY). Check IsOpen().
    explicit CX11DesktopWindows(const char* displayName = nullptr);
    ~CX11DesktopWindows() override;
    CX11DesktopWindows(const CX11DesktopWindows&) = delete;
    CX11DesktopWindows& operator=(const CX11DesktopWindows&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    std::vector<Id> FrontToBack() override;
    CString Title(Id window) override;
    void Activate(Id window) override;

    // The window manager's window when one runs and publishes EWMH (_NET_SUPPORTING_WM_CHECK).
    Id WindowManagerWindow();

private:
    _XDisplay* m_display = nullptr;
};
