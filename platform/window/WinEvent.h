#pragma once
// Events for assistive tools (screen readers) that a program raises itself. A live region is a
// part of a window whose news a screen reader speaks without the user going there: for a list
// box, the news is its last line (a list that grows line by line is read like a log); for any
// other window, its text.
#include "platform/core/WinTypes.h"

constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
constexpr LONG OBJID_CLIENT = -4;
constexpr LONG CHILDID_SELF = 0;

// Only EVENT_OBJECT_LIVEREGIONCHANGED on a window's client area is passed on (to the backend's
// Announce); the layer knows no other event.
void NotifyWinEvent(DWORD event, HWND window, LONG idObject, LONG idChild);
