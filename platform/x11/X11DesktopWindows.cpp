/*
 * Lists, names and activates the desktop's windows over an Xlib connection of its own. Listing and
 * activation first check for a live window manager and go through it, falling back to plain Xlib
 * calls when there is none; titles prefer the UTF-8 property over the older one. Those windows can
 * vanish at any moment, so the requests run under a guard that swallows X errors. Without a
 * connection the calls return empty results or do nothing.
 */
#include "platform/x11/X11DesktopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace {
// One property of `window` as a list of items of `format` bits (Xlib hands 32-bit items as long).
struct Property
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;

    Property(Display* display, Window window, Atom name, Atom wantedType)
    {
        unsigned long remaining = 0;
        // The length limit counts 32-bit units, so up to 4 MiB is read. A property of another type
        // than the wanted one comes back with its real type and no items.
        if (XGetWindowProperty(display, window, name, 0, 1L << 20, False, wantedType, &type, &format, &count,
                               &remaining, &data) != Success) {
            data = nullptr;
            count = 0;
        }
        if (type == None)
            count = 0;
    }
    ~Property()
    {
        if (data)
            XFree(data);
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    std::vector<Window> Windows() const
    {
        std::vector<Window> windows;
        // Where long has 64 bits, three ids fill 24 bytes, so the data must be read as unsigned
        // long and not as 32-bit values.
        if (format == 32)
            for (unsigned long i = 0; i < count; ++i)
                windows.push_back(reinterpret_cast<const unsigned long*>(data)[i]);
        return windows;
    }
};

// Errors for windows that vanish while we look at them are expected: ignore them.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Xlib can report an error well after the call that caused it, and its default handler ends the
// process. XSync in the destructor waits for the server, so errors of the guarded requests arrive
// while IgnoreErrors is still installed. The handler is process-wide, so nested guards must be
// undone in reverse order, which scoping gives.
struct ErrorsIgnored
{
    int (*previous)(Display*, XErrorEvent*);
    Display* display;
    explicit ErrorsIgnored(Display* d) : previous(XSetErrorHandler(IgnoreErrors)), display(d) {}
    ~ErrorsIgnored()
    {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
};
}  // namespace

CX11DesktopWindows::CX11DesktopWindows(const char* displayName) : m_display(XOpenDisplay(displayName)) {}

CX11DesktopWindows::~CX11DesktopWindows()
{
    if (m_display)
        XCloseDisplay(m_display);
}

CDesktopWindows::Id CX11DesktopWindows::WindowManagerWindow()
{
    if (!m_display)
        return 0;
    ErrorsIgnored guard(m_display);
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    Property onRoot(m_display, DefaultRootWindow(m_display), check, XA_WINDOW);
    const std::vector<Window> wm = onRoot.Windows();
    if (wm.empty())
        return 0;
    // A stale property outlives a window manager that crashed: the window must point to itself.
    Property onChild(m_display, wm[0], check, XA_WINDOW);
    const std::vector<Window> self = onChild.Windows();
    return !self.empty() && self[0] == wm[0] ? wm[0] : 0;
}

std::vector<CDesktopWindows::Id> CX11DesktopWindows::FrontToBack()
{
    std::vector<Id> windows;
    if (!m_display)
        return windows;
    const Window root = DefaultRootWindow(m_display);
    if (WindowManagerWindow()) {
        ErrorsIgnored guard(m_display);
        Property stacking(m_display, root, XInternAtom(m_display, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW);
        for (Window w : stacking.Windows())  // bottom to top
            windows.push_back(w);
        // An empty or missing list falls through to the root's children below.
        if (!windows.empty()) {
            std::reverse(windows.begin(), windows.end());
            return windows;
        }
    }
    ErrorsIgnored guard(m_display);
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(m_display, root, &rootReturn, &parent, &children, &count) && children) {
        for (unsigned int i = count; i-- > 0;) {  // the last child is the topmost
            XWindowAttributes attributes;
            // A window destroyed since the query fails here and is left out.
            if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
                windows.push_back(children[i]);
        }
        XFree(children);
    }
    return windows;
}

CString CX11DesktopWindows::Title(Id id)
{
    if (!m_display)
        return {};
    ErrorsIgnored guard(m_display);
    const Window window = static_cast<Window>(id);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Property netName(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), utf8);
    if (netName.type == utf8 && netName.format == 8 && netName.count > 0)
        return CString(reinterpret_cast<const char*>(netName.data), static_cast<int>(netName.count));

    // WM_NAME in whatever encoding the client chose (Latin-1, compound text or UTF-8).
    XTextProperty name{};
    CString title;
    if (XGetWMName(m_display, window, &name) && name.value) {
        char** list = nullptr;
        int count = 0;
        // A positive result counts characters that could not be converted; the rest of the title
        // is still used. Negative results are errors.
        if (Xutf8TextPropertyToTextList(m_display, &name, &list, &count) >= Success && list) {
            if (count > 0 && list[0])
                title = list[0];
            XFreeStringList(list);
        }
        XFree(name.value);
    }
    return title;
}

void CX11DesktopWindows::Activate(Id id)
{
    if (!m_display)
        return;
    ErrorsIgnored guard(m_display);
    const Window window = static_cast<Window>(id);
    const Window root = DefaultRootWindow(m_display);
    if (WindowManagerWindow()) {
        // A request to the window manager, as from an application acting for the user (source 1).
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = None;
        // Sent to the root with the substructure masks, since that is where a window manager
        // listens for such requests.
        XSendEvent(m_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(m_display, window);
        // Focusing a window that is not viewable raises an X error, which the guard swallows.
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    }
    XFlush(m_display);
}
