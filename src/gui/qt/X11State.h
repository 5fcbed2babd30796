#pragma once

#include <QWidget>

namespace gui::qt {

// Adds or removes one _NET_WM_STATE atom on a mapped top-level window through the window
// manager, as the EWMH asks. Does nothing off X11.
void SetNetWmState(QWidget& window, const char* stateAtom, bool enabled);

// Makes every pixel of the window's client area see-through (an empty input and bounding
// shape). Does nothing off X11.
void SetEmptyShape(QWidget& window);

}  // namespace gui::qt
