#pragma once

#include <functional>
#include <string>

namespace gui::qt {

// What the environment names, as the clock finds it at start-up.
struct SessionEnvironment {
  bool platformChosen = false;  // QT_QPA_PLATFORM: the user's choice, which always wins
  std::string waylandSocket;    // WAYLAND_SOCKET: a connection the parent handed down
  std::string waylandDisplay;   // WAYLAND_DISPLAY
  bool x11Display = false;      // DISPLAY
};

// The questions that cost something, asked only when the answer decides the route.
struct SessionQuestions {
  // Whether WAYLAND_SOCKET names an open socket (it can be used once: Qt uses it).
  std::function<bool()> socketHandedDown;
  // Whether a compositor answers at WAYLAND_DISPLAY.
  std::function<bool()> compositorAnswers;
  // Whether the window manager of the X server in DISPLAY is alive and announces
  // _NET_WM_STATE_ABOVE. Connecting may start an XWayland that its compositor starts on demand.
  std::function<bool()> x11KeepsAbove;
};

// The Qt platform plugin the clock asks for: "xcb", "wayland", or empty for Qt's own choice.
// Wayland gives an ordinary window no way to stay above others, so on a Wayland session the
// clock runs through XWayland exactly where XWayland's window manager says it keeps windows
// above; elsewhere it is a native Wayland window. Throws an Exception naming what is wrong when
// no screen can be reached.
std::string ChooseSessionPlatform(const SessionEnvironment& environment,
                                  const SessionQuestions& ask);

}  // namespace gui::qt
