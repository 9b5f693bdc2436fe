#pragma once
// The first start's windows as a second start sees them over the instance channel
// (platform/posix/InstanceChannel.h), where no window system shows other programs' windows.
#include "platform/window/DesktopWindows.h"

#include <vector>

class CInstanceChannelWindows : public CDesktopWindows
{
public:
    explicit CInstanceChannelWindows(const CString& socketPath) : m_strSocketPath(socketPath) {}

    // Asks the holder for its windows; none when nobody answers within a few seconds.
    std::vector<Id> FrontToBack() override;
    CString Title(Id window) override;
    void Activate(Id window) override;

private:
    CString m_strSocketPath;
    std::vector<CString> m_titles;
};
