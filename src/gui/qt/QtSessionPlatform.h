#pragma once

#include <string>

namespace gui::qt {

// Whether the session's environment sets the variable to something.
bool EnvironmentHas(const char* name);

// Whether there is a screen to show the clock on: a display named in the environment, or a Qt
// platform the user chose that needs none (offscreen, wayland, ...: Qt reports its own trouble).
bool DisplayAvailable();

// The Qt platform plugin the clock asks for, or an empty string for Qt's own choice: the
// user's QT_QPA_PLATFORM always wins.
//
// On a Wayland session Qt would pick its Wayland plugin. Wayland offers an ordinary window no
// way to stay above others, and compositors differ in what else they offer; through the
// session's XWayland, a compositor that is also a full X11 window manager (mutter, KWin) keeps
// the window above, cuts it to the see-through shape and takes the attention request. The
// choice rests on what a compositor was found to do, not on what its XWayland window manager
// announces, as the two differ (wlroots): where the compositor is one of those and its XWayland
// window manager announces _NET_WM_STATE_ABOVE, the clock runs as an X11 client ("xcb");
// elsewhere (weston, sway) it stays a native Wayland window, which still does see-through black.
// Where no compositor answers at WAYLAND_DISPLAY, the X server in DISPLAY is used; without one,
// throws an Exception that says so.
std::string SessionPlatform();

}  // namespace gui::qt
