#pragma once

#include <QWidget>
#include <vector>

namespace gui::qt {

// Adds or removes one _NET_WM_STATE atom on a mapped top-level window through the window
// manager, as the EWMH asks. Does nothing off X11.
void SetNetWmState(QWidget& window, const char* stateAtom, bool enabled);

// One run of visible pixels in a row, in device pixels.
struct ShapeRun {
  int X;
  int Y;
  int Length;
};

// Shows only the given pixels of the window's client area (none at all for no runs); clicks on
// the rest fall through to what lies below. Does nothing off X11.
void SetShape(QWidget& window, const std::vector<ShapeRun>& shown);
// The whole client area shown again.
void ClearShape(QWidget& window);

}  // namespace gui::qt
