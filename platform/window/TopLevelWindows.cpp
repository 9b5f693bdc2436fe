/*
 * Gives the program lasting window handles for desktop windows that the backend knows by id.
 * EnumWindows asks the backend for the ids, front to back, and turns each into a handle through a
 * process-wide two-way table. The title and activation calls look the handle up there to get the
 * id back. GetWindowTextA takes a handle missing from the table for one of the program's own
 * windows, while SetForegroundWindow refuses it.
 */
#include "platform/window/TopLevelWindows.h"

#include "platform/core/TextCopy.h"
#include "platform/window/Backend.h"
#include "platform/window/DesktopWindows.h"

#include <cstring>
#include <map>
#include <memory>

namespace {
// One handle per desktop window seen, kept for the life of the process so that a handle the
// program holds never dangles.
struct DesktopHandles
{
    std::map<CDesktopWindows::Id, std::unique_ptr<WindowState>> byId;
    std::map<HWND, CDesktopWindows::Id> ids;

    HWND HandleFor(CDesktopWindows::Id id)
    {
        auto& slot = byId[id];
        if (!slot) {
            // The WindowState is not filled in here: its address alone serves as the handle, and a
            // repeated id gets the same one.
            slot = std::make_unique<WindowState>();
            ids[slot.get()] = id;
        }
        return slot.get();
    }
    const CDesktopWindows::Id* IdOf(HWND window) const
    {
        auto it = ids.find(window);
        return it == ids.end() ? nullptr : &it->second;
    }
};

DesktopHandles& Handles()
{
    static DesktopHandles handles;
    return handles;
}
}  // namespace

BOOL EnumWindows(WNDENUMPROC callback, LPARAM data)
{
    CDesktopWindows* desktop = AfxGetBackend().DesktopWindows();
    if (!desktop || !callback)
        return TRUE;
    for (CDesktopWindows::Id id : desktop->FrontToBack())
        if (!callback(Handles().HandleFor(id), data))
            return FALSE;
    return TRUE;
}

int GetWindowTextA(HWND window, LPTSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    CString title;
    if (const CDesktopWindows::Id* id = Handles().IdOf(window)) {
        if (CDesktopWindows* desktop = AfxGetBackend().DesktopWindows())
            title = desktop->Title(*id);
    } else if (window) {
        title = window->text;
    }
    return static_cast<int>(std::strlen(lstrcpyn(buffer, title, maxCount)));
}

BOOL SetForegroundWindow(HWND window)
{
    CDesktopWindows* desktop = AfxGetBackend().DesktopWindows();
    const CDesktopWindows::Id* id = Handles().IdOf(window);
    if (!desktop || !id)
        return FALSE;
    // TRUE means the request was passed on, not that the window has already come to the front.
    desktop->Activate(*id);
    return TRUE;
}
