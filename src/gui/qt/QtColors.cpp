/*
 * Turns a TColor into a QColor, taking fixed colours apart byte by byte and looking system colours
 * up in the given palette.
 */
#include "gui/qt/QtColors.h"

namespace gui::qt {

QColor ToQColor(TColor color, const QPalette& palette) {
  if (!IsSystemColor(color)) {
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return {static_cast<int>(color & 0xFFU), static_cast<int>((color >> 8U) & 0xFFU),
            static_cast<int>((color >> 16U) & 0xFFU)};
  }
  switch (SystemColorIndex(color)) {
    case 5: return palette.color(QPalette::Base);        // window background
    case 8: return palette.color(QPalette::WindowText);  // window text
    case 13: return palette.color(QPalette::Highlight);
    case 15: return palette.color(QPalette::Button);  // button face
    case 18: return palette.color(QPalette::ButtonText);
    default: return palette.color(QPalette::WindowText);
  }
}

}  // namespace gui::qt
