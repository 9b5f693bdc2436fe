#pragma once
// What the layer keeps for each window: the state a backend mirrors into a real widget and the
// program reads and writes through messages. Headless, this state *is* the window.
#include "platform/core/CString.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/window/ListBoxItems.h"

#include <memory>

class CMenu;
#include <vector>

class CWnd;
struct WindowState;

// What changed in a window's state, for its peer.
enum class StateChange
{
    Text,
    Enabled,
    Visible,
    Check,
    Focus,        // the dialog's focus moved (sent to the dialog's peer)
    ItemsReset,
    ItemsAdded,   // `first`, `count`
    TopIndex,
    Selection,
    Icon,
    TextLimit,
    EditSelection,
    Menu,         // the system menu changed
};

// The backend's side of one window: mirrors state changes and may take over the default
// handling of input messages (say, WM_CHAR for an edit field).
class IWindowPeer
{
public:
    virtual ~IWindowPeer() = default;
    virtual void StateChanged(WindowState& window, StateChange what, int first = 0, int count = 0) = 0;
    // TRUE when the peer did the default handling of `message` itself.
    virtual bool DefaultHandling(WindowState& /*window*/, UINT /*message*/, WPARAM, LPARAM, LRESULT* /*result*/)
    {
        return false;
    }
};

struct MenuItem
{
    UINT flags;  // MF_STRING or MF_SEPARATOR, with MF_GRAYED for an entry that cannot be chosen
    UINT id;
    CString text;
};

struct WindowState
{
    ControlKind kind = ControlKind::Dialog;
    UINT id = 0;
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    ControlAnchor anchor;               // how it follows a resized dialog
    CString text;
    bool enabled = true;
    bool visible = true;
    int check = 0;  // BST_CHECKED or BST_UNCHECKED

    WindowState* parent = nullptr;
    std::vector<std::unique_ptr<WindowState>> children;  // template order
    CWnd* object = nullptr;        // the program's object for this window, if any
    IWindowPeer* peer = nullptr;   // the backend's widget, if any

    // Edit fields.
    int textLimit = 0;             // 0: no limit beyond the platform's
    int selStart = 0, selEnd = 0;  // caret is selEnd

    // List boxes.
    std::unique_ptr<ListBoxItems> items;
    int topIndex = 0;
    int curSel = -1;

    // Dialogs.
    const DialogTemplate* dialogTemplate = nullptr;
    WindowState* focus = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool iconic = false;
    std::vector<MenuItem> systemMenu;

    // Folder browsers.
    CString browserSelection;
    CString browserStatus;

    std::shared_ptr<CMenu> systemMenuObject;  // made on first GetSystemMenu
    int clientWidth = 0, clientHeight = 0;     // pixels; the backend keeps them current

    void Notify(StateChange what, int first = 0, int count = 0)
    {
        if (peer)
            peer->StateChanged(*this, what, first, count);
    }
    WindowState* Child(UINT childId) const
    {
        for (const auto& c : children)
            if (c->id == childId)
                return c.get();
        return nullptr;
    }
    WindowState* Dialog() { return parent ? parent : this; }
};
