#pragma once

#include <QWidget>

namespace gui::qt {

// Adds or removes one _NET_WM_STATE atom on a mapped top-level window through the window
// manager, as the EWMH asks. Does nothing off X11.
void SetNetWmState(QWidget& window, const char* stateAtom, bool enabled);

}  // namespace gui::qt
