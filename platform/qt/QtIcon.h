#pragma once
// Icons of the program's resources as Qt images.
#include "platform/core/WinTypes.h"

#include <QIcon>
#include <QImage>

// The icon's image closest to `size` pixels (the largest when none is as large).
QImage QtIconImage(HICON icon, int size);
// Every image of the icon, for window decorations of any size.
QIcon QtIcon(HICON icon);
