#pragma once
// The window's system menu. Window managers keep their own window menu to themselves, so the
// dialog shows one of its own: the platform's Close, then the entries the program appended.
#include "platform/core/WinTypes.h"

#include <optional>

class QPoint;
class QWidget;
struct WindowState;

// Shows the menu of `dialog` at `globalPosition`; the command chosen, or nothing.
std::optional<UINT> RunQtSystemMenu(const WindowState& dialog, QWidget* parent, const QPoint& globalPosition);
