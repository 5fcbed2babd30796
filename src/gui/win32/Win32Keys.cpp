/*
 * Builds the set of held modifiers from the thread's key state, one flag per key.
 */
#include "gui/win32/Win32Keys.h"

#include <windows.h>

namespace gui::win32 {
namespace {

// The high bit marks a held key, making the SHORT negative.
bool Held(int key) { return GetKeyState(key) < 0; }

}  // namespace

TShiftState CurrentShiftState() {
  TShiftState state = 0;
  if (Held(VK_SHIFT)) state |= static_cast<TShiftState>(ShiftFlag::Shift);
  if (Held(VK_MENU)) state |= static_cast<TShiftState>(ShiftFlag::Alt);
  if (Held(VK_CONTROL)) state |= static_cast<TShiftState>(ShiftFlag::Ctrl);
  return state;
}

}  // namespace gui::win32
