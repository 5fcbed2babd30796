#pragma once

#include <QKeyEvent>
#include <optional>

#include "gui/Types.h"

namespace gui::qt {

// The virtual-key code of a Qt key, telling the keypad's keys from the main keyboard's.
std::optional<Word> VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
// The character a key press types, if it is one byte of the 8-bit code page.
std::optional<char> TypedCharacter(const QKeyEvent& event);
// The mouse button the library knows by that name, if it is one of the three.
std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button);

}  // namespace gui::qt
