/*
 * Reads the display variables of this process and hands them, with three callbacks, to
 * ChooseSessionPlatform, which makes the choice. A callback runs only when the rule needs its
 * answer. An unset variable and an empty one count the same in what is handed over.
 */
#include "gui/qt/session/ThisSession.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "gui/qt/session/SessionRoute.h"
#include "gui/qt/wayland/WaylandSession.h"
#include "gui/qt/x11/X11Session.h"

namespace gui::qt {
namespace {

// Whether WAYLAND_SOCKET names a socket open in this process, without touching it.
bool SocketHandedDown() {
  // Needs WAYLAND_SOCKET to be set, since strtol cannot take null; ChooseSessionPlatform asks only
  // when it is non-empty.
  const char* text = std::getenv("WAYLAND_SOCKET");
  char* end = nullptr;
  const long descriptor = std::strtol(text, &end, 10);
  // The whole text must be a number: "7" passes, "7a" stops at the a and is refused.
  if (end == text || *end != '\0' || descriptor < 0 || descriptor > INT_MAX) return false;
  struct stat status {};
  return fstat(static_cast<int>(descriptor), &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

bool EnvironmentHas(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool DisplayAvailable() {
  // "offscreen" passes here without a display, while "xcb" goes on to the display variables.
  if (EnvironmentHas("QT_QPA_PLATFORM") &&
      std::string(std::getenv("QT_QPA_PLATFORM")).rfind("xcb", 0) != 0) {
    return true;
  }
  return EnvironmentHas("DISPLAY") || EnvironmentHas("WAYLAND_DISPLAY") ||
         EnvironmentHas("WAYLAND_SOCKET");
}

std::string SessionPlatform() {
  const auto text = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  const SessionEnvironment environment{EnvironmentHas("QT_QPA_PLATFORM"), text("WAYLAND_SOCKET"),
                                       text("WAYLAND_DISPLAY"), EnvironmentHas("DISPLAY")};
  return ChooseSessionPlatform(
      environment, {&SocketHandedDown, &WaylandCompositorAnswers, &X11WindowManagerKeepsAbove});
}

}  // namespace gui::qt
