/*
 * Translates Qt's key, modifier, mouse button and text values into the library's own. A key press
 * can yield both a virtual key and a typed character, and the two are worked out independently. An
 * empty optional means there is no counterpart, so the caller has nothing to report.
 */
#include "gui/qt/QtKeys.h"

namespace gui::qt {

std::optional<Word> VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  // The keypad is tried first because Qt gives its digits and signs the same key values as the
  // main keyboard; the modifier alone tells them apart. Keypad 7 becomes Numpad0 + 7, while main 7
  // becomes the character code '7'.
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
      return static_cast<Word>(vk::Numpad0 + (qtKey - Qt::Key_0));
    }
    switch (qtKey) {
      case Qt::Key_Plus: return vk::Add;
      case Qt::Key_Minus: return vk::Subtract;
      case Qt::Key_Asterisk: return vk::Multiply;
      case Qt::Key_Slash: return vk::Divide;
      case Qt::Key_Period:
      case Qt::Key_Comma: return vk::Decimal;
      case Qt::Key_Enter: return vk::Return;
      default: break;  // navigation keys of the keypad act as their main counterparts
    }
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<Word>('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<Word>('0' + (qtKey - Qt::Key_0));
  // Relies on both sets of codes being consecutive: F5 is four past F1 in each.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
    return static_cast<Word>(vk::F1 + (qtKey - Qt::Key_F1));
  }
  switch (qtKey) {
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the shift itself travels in the shift state.
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt: return vk::Menu;
    case Qt::Key_Plus:
    // Plus and equal share one code, as do minus and underscore below, so Shift does not change
    // the key reported.
    case Qt::Key_Equal: return vk::OemPlus;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return vk::OemMinus;
    default: return std::nullopt;
  }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TShiftState state = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) state |= static_cast<TShiftState>(ShiftFlag::Shift);
  if (modifiers.testFlag(Qt::AltModifier)) state |= static_cast<TShiftState>(ShiftFlag::Alt);
  if (modifiers.testFlag(Qt::ControlModifier)) state |= static_cast<TShiftState>(ShiftFlag::Ctrl);
  return state;
}

std::optional<char> TypedCharacter(const QKeyEvent& event) {
  const QString text = event.text();
  // Keys that type nothing give empty text, and a character outside the basic plane takes two
  // units; neither fits one char.
  if (text.size() != 1) return std::nullopt;
  const char16_t unit = text.at(0).unicode();
  // Units up to 0xFF equal their Latin-1 bytes: U+00E9 passes as 0xE9, U+20AC is refused.
  if (unit == 0 || unit > 0xFF) return std::nullopt;
  return static_cast<char>(unit);
}

std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return std::nullopt;
  }
}

}  // namespace gui::qt
