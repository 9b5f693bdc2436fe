/*
 * Lets only live-region changes through and hands the backend the text to speak: a window's own
 * text, or a list box's last line, where an empty list stays silent.
 */
#include "platform/window/WinEvent.h"

#include "platform/window/Backend.h"
#include "platform/window/WindowState.h"

void NotifyWinEvent(DWORD event, HWND window, LONG idObject, LONG idChild)
{
    if (event != EVENT_OBJECT_LIVEREGIONCHANGED || !window || idObject != OBJID_CLIENT || idChild != CHILDID_SELF)
        return;
    if (window->kind != ControlKind::ListBox) {
        AfxGetBackend().Announce(window, window->text);
        return;
    }
    const int count = window->items ? window->items->GetCount() : 0;
    if (count > 0)
        AfxGetBackend().Announce(window, window->items->GetAt(count - 1));
}
