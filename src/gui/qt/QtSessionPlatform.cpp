#include "gui/qt/QtSessionPlatform.h"

#include <wayland-client.h>

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "gui/qt/QtSessionRoute.h"
#include "gui/qt/QtXcb.h"

namespace gui::qt {
namespace {

// Whether a compositor answers at WAYLAND_DISPLAY: one round trip, no more is asked of it.
bool CompositorAnswers() {
  const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(
      wl_display_connect(nullptr), &wl_display_disconnect);
  return display && wl_display_roundtrip(display.get()) >= 0;
}

// Whether WAYLAND_SOCKET names a socket open in this process, without touching it.
bool SocketHandedDown() {
  const char* text = std::getenv("WAYLAND_SOCKET");
  char* end = nullptr;
  const long descriptor = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || descriptor < 0 || descriptor > INT_MAX) return false;
  struct stat status {};
  return fstat(static_cast<int>(descriptor), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Whether the window manager of the X server in DISPLAY announces that it keeps windows above.
bool X11WindowManagerKeepsAbove() {
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
      xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(connection.get()) != 0) return false;
  return WindowManagerAnnounces(connection.get(), "_NET_WM_STATE_ABOVE");
}

}  // namespace

bool EnvironmentHas(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool DisplayAvailable() {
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
      environment, {&SocketHandedDown, &CompositorAnswers, &X11WindowManagerKeepsAbove});
}

}  // namespace gui::qt
