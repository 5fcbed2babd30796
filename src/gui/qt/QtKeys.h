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

}  // namespace gui::qt
