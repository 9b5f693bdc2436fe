#pragma once
// Logical font descriptions as Qt fonts.
#include "platform/window/Gdi.h"

#include <QFont>

class QPaintDevice;

// The font that a logical font description asks for, on `device`: no kerning or ligatures, so
// that a text drawn character by character covers exactly what measuring it gives.
QFont QtFontFromLogFont(const LOGFONT& logFont, QPaintDevice* device);
