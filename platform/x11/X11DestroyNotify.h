#pragma once
// Tells an X11 DestroyNotify event apart among the events that Qt's xcb connection hands to a
// native event filter: another client (a tool, a misbehaving window manager) may destroy a
// window of this program, which Qt does not report.
#include <cstdint>

// True when `xcbEvent` (an xcb_generic_event_t) is a DestroyNotify; `window` is then the window
// that was destroyed.
bool AfxIsX11DestroyNotify(const void* xcbEvent, std::uint32_t* window);
