#include "platform/qt/QtCharacterCode.h"

#include <QKeyEvent>

std::u32string QtCharacterCodes(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const int key = event.key();

    // Alt+key is a menu or mnemonic key, not a character. (AltGr arrives without Alt here: its
    // characters come as plain text.)
    if (alt)
        return {};

    switch (key) {
    case Qt::Key_Backspace:
        return {ctrl ? U'\x7F' : U'\x08'};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {ctrl ? U'\x0A' : U'\x0D'};
    case Qt::Key_Escape:
        return {U'\x1B'};
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return ctrl ? std::u32string() : std::u32string{U'\x09'};
    default:
        break;
    }

    if (ctrl) {
        // Taken from the key, not the text: the text of Ctrl+C may be "c", "\x03" or empty.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return {static_cast<char32_t>(key - Qt::Key_A + 1)};
        if (key == Qt::Key_BracketLeft)
            return {U'\x1B'};
        if (key == Qt::Key_Backslash)
            return {U'\x1C'};
        if (key == Qt::Key_BracketRight)
            return {U'\x1D'};
        return {};
    }

    std::u32string codes;
    for (const char32_t code : event.text().toUcs4()) {
        // Keys such as Delete carry a control character as their text; they are not typed.
        if (code < 0x20 || code == 0x7F)
            return {};
        codes.push_back(code);
    }
    return codes;
}
