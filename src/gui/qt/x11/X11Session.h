#pragma once

namespace gui::qt {

// Whether the window manager of the X server in DISPLAY is alive and announces that it keeps
// windows above (_NET_WM_STATE_ABOVE), asked on a connection of its own. Connecting may start
// an XWayland that its compositor starts on demand.
bool X11WindowManagerKeepsAbove();

}  // namespace gui::qt
