#include "platform/x11/X11DestroyNotify.h"

#include <xcb/xcb.h>

bool AfxIsX11DestroyNotify(const void* xcbEvent, std::uint32_t* window)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    // The top bit marks an event sent by another client (SendEvent); such a one proves nothing.
    if (!event || event->response_type != XCB_DESTROY_NOTIFY)
        return false;
    *window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
    return true;
}
