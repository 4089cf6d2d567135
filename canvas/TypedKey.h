// TypedKey: whether a key press types text rather than issuing a command.
#pragma once

#include <QKeyEvent>

namespace pw {

// A key that yields text with at most Shift or the keypad held: the character keys, Backspace,
// Return and Tab. While a text editor is open such keys are the editor's, never a shortcut's.
inline bool isTypedKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers typing = Qt::ShiftModifier | Qt::KeypadModifier;
    return !(key.modifiers() & ~typing) && !key.text().isEmpty();
}

} // namespace pw
