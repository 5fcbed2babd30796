// The route a session's clock takes, from what the session offers: a table of sessions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/Exception.h"
#include "gui/qt/session/SessionRoute.h"

namespace {

using gui::qt::ChooseSessionPlatform;
using gui::qt::SessionEnvironment;

// "Altijd boven" as the route leaves it: enabled through an XWayland whose window manager keeps
// windows above, greyed for a native Wayland window, and on plain X11 up to the window manager.
enum class Item { Enabled, Greyed, WindowManager };

struct Session {
  const char* name;
  SessionEnvironment environment;
  bool socketOpen, compositorAnswers, x11KeepsAbove;  // the answers, were they asked
  const char* platform;                               // or the start of the failure's message
  const char* asked;  // s: the handed-down socket, c: the compositor, x: XWayland
  Item item;
};

// clang-format off
// name, {QT_QPA_PLATFORM set, WAYLAND_SOCKET, WAYLAND_DISPLAY, DISPLAY set},
//   socket open, compositor answers, XWayland keeps above, platform, asked, item
const std::vector<Session> Sessions = {
  {"X11 desktop", {false, "", "", true},
   false, false, true, "", "", Item::WindowManager},
  {"X11 with a stale WAYLAND_DISPLAY", {false, "", "wayland-0", true},
   false, false, true, "xcb", "c", Item::WindowManager},
  {"mutter or KWin with XWayland", {false, "", "wayland-0", true},
   false, true, true, "xcb", "cx", Item::Enabled},
  {"sway 1.7, phoc 0.24, weston: XWayland without the above state", {false, "", "wayland-0", true},
   false, true, false, "", "cx", Item::Greyed},
  {"a compositor whose XWayland does not answer", {false, "", "wayland-1", true},
   false, true, false, "", "cx", Item::Greyed},
  {"mutter --no-x11, weston without XWayland", {false, "", "wayland-0", false},
   false, true, true, "", "c", Item::Greyed},
  {"a socket handed down", {false, "5", "wayland-0", true},
   true, true, true, "wayland", "s", Item::Greyed},
  {"a socket handed down, alone", {false, "5", "", false},
   true, false, false, "wayland", "s", Item::Greyed},
  {"the user's QT_QPA_PLATFORM", {true, "5", "wayland-0", true},
   false, false, false, "", "", Item::WindowManager},
  {"no compositor at WAYLAND_DISPLAY and no DISPLAY", {false, "", "wayland-9", false},
   false, false, true,
   "no display: no Wayland compositor answers at WAYLAND_DISPLAY=wayland-9, and DISPLAY is not set",
   "c", Item::WindowManager},
  {"a WAYLAND_SOCKET that is not open", {false, "7", "wayland-0", true},
   false, true, true, "no display: WAYLAND_SOCKET=7 is not an open socket", "s",
   Item::WindowManager},
};
// clang-format on

TEST(SessionRoute, EachSessionGetsItsRouteAskingOnlyWhatDecidesIt) {
  for (const Session& session : Sessions) {
    SCOPED_TRACE(session.name);
    std::string asked;
    const auto answer = [&asked](char question, bool value) {
      return [&asked, question, value] {
        asked += question;
        return value;
      };
    };
    std::string platform;
    try {
      platform = ChooseSessionPlatform(session.environment, {answer('s', session.socketOpen),
                                                             answer('c', session.compositorAnswers),
                                                             answer('x', session.x11KeepsAbove)});
    } catch (const gui::Exception& failure) {
      platform = failure.Message.substr(0, std::string(session.platform).size());
    }
    EXPECT_EQ(platform, session.platform);
    // XWayland may be started on demand by the question: asked only where it decides.
    EXPECT_EQ(asked, session.asked);
    const bool wayland =
        !session.environment.waylandDisplay.empty() || !session.environment.waylandSocket.empty();
    const bool native = wayland && session.compositorAnswers && platform.empty() &&
                        !session.environment.platformChosen;
    if (session.item == Item::Greyed) {
      EXPECT_TRUE(native || platform == "wayland");
    }
    if (session.item == Item::Enabled) {
      EXPECT_TRUE(platform == "xcb" && session.x11KeepsAbove);
    }
  }
}

}  // namespace
