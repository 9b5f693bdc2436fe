#pragma once
// Where no window system shows the windows of other programs (Wayland, offscreen), a second start
// asks the first over a local socket beside the instance lock: only the lock holder creates it
// (a stale one left by a crash is replaced by the next holder), in the user's private runtime
// directory. One request per connection, one line each, answered before the holder hangs up:
//   LIST        -> the holder's top-level window titles, front to back, one escaped line each
//   ACTIVATE n  -> the holder brings its window n of the last list forward
//   COPYDATA k escaped-bytes
//               -> the holder's main window gets the bytes (WM_COPYDATA, kind k) and its answer
//                  is sent back as a number; the bytes are a later start's, to be judged there
// The asking side is CInstanceChannelWindows (platform/window/InstanceChannelWindows.h).
#include "platform/core/CString.h"

#include <string>
#include <string_view>

// The socket that belongs to the lock file `lockPath` (…/name.lock -> …/name.socket).
CString AfxInstanceSocketPath(const CString& lockPath);

// A title as one line: backslash, CR and LF written as \\, \r and \n; and back.
std::string AfxEscapeChannelLine(std::string_view text);
std::string AfxUnescapeChannelLine(std::string_view line);

// The longest request line the holder reads, its end included; a longer one is dropped unread.
constexpr std::size_t kMaxChannelRequest = 32 * 1024;

// The COPYDATA request for `bytes` of kind `kind`, and the number its answer holds (0 when it
// holds none).
std::string AfxCopyDataRequest(unsigned long long kind, std::string_view bytes);
long long AfxCopyDataAnswer(std::string_view answer);
// The kind and bytes of a COPYDATA request line (without its end); false for any other line.
bool AfxParseCopyDataRequest(std::string_view line, unsigned long long* kind, std::string* bytes);

// Sends one request to the holder listening at `socketPath` and reads the answer until it hangs
// up; false when nobody answers within a few seconds or the answer is too long.
bool AfxAskInstanceChannel(const CString& socketPath, const std::string& request, std::string* answer);
