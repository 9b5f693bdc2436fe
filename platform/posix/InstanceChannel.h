#pragma once
// Where no window system shows the windows of other programs (Wayland, offscreen), a second start
// asks the first over a local socket beside the instance lock: only the lock holder creates it
// (a stale one left by a crash is replaced by the next holder), in the user's private runtime
// directory. One request per connection, one line each, answered before the holder hangs up:
//   LIST        -> the holder's top-level window titles, front to back, one escaped line each
//   ACTIVATE n  -> the holder brings its window n of the last list forward
// This is the asking side, as the desktop's windows for the platform's EnumWindows.
#include "platform/window/DesktopWindows.h"

#include <string>
#include <string_view>

// The socket that belongs to the lock file `lockPath` (…/name.lock -> …/name.socket).
CString AfxInstanceSocketPath(const CString& lockPath);

// A title as one line: backslash, CR and LF written as \\, \r and \n; and back.
std::string AfxEscapeChannelLine(std::string_view text);
std::string AfxUnescapeChannelLine(std::string_view line);

class CInstanceChannelWindows : public CDesktopWindows
{
public:
    explicit CInstanceChannelWindows(const CString& socketPath) : m_strSocketPath(socketPath) {}

    // Asks the holder for its windows; none when nobody answers within a few seconds.
    std::vector<Id> FrontToBack() override;
    CString Title(Id window) override;
    void Activate(Id window) override;

private:
    // Sends one request and reads the answer until the holder hangs up; false when it cannot.
    bool Ask(const std::string& request, std::string* answer);

    CString m_strSocketPath;
    std::vector<CString> m_titles;
};
