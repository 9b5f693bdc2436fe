#pragma once
// The characters (WM_CHAR codes) a Windows keyboard produces for a key press: printable text
// as typed, Backspace 0x08, Ctrl+letter as its control code. Keys that produce no character
// (arrows, Delete, Home, Shift+Insert, modifiers alone, Alt+letter) give none.
#include <string>

class QKeyEvent;

std::u32string QtCharacterCodes(const QKeyEvent& event);
