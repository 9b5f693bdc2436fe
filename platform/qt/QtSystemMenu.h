#pragma once
// The window's system menu. Window managers keep their own window menu to themselves, so the
// dialog shows one of its own: the platform's Close, then the entries the program appended.
#include "platform/core/WinTypes.h"

#include <optional>

class QKeyEvent;
class QPoint;
class QWidget;
struct WindowState;

// Shows the menu of `dialog` at `globalPosition`; the command chosen, or nothing.
std::optional<UINT> RunQtSystemMenu(const WindowState& dialog, QWidget* parent, const QPoint& globalPosition);

// The command of the entry of `dialog`'s system menu whose shortcut, the part of its text after
// a tab ("Copy &Results\tCtrl+C"), `key` presses; nothing when there is none.
std::optional<UINT> QtSystemMenuShortcut(const WindowState& dialog, const QKeyEvent& key);
