/*
 * Resolves system colours through GetSysColor and masks fixed ones to 24 bits.
 */
#include "gui/win32/Win32Colors.h"

namespace gui::win32 {

COLORREF ToColorRef(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(SystemColorIndex(color));
  return static_cast<COLORREF>(color & 0x00FFFFFFU);
}

}  // namespace gui::win32
