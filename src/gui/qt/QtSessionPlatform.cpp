#include "gui/qt/QtSessionPlatform.h"

#include <cstdlib>
#include <memory>

#include "gui/qt/QtXcb.h"

namespace gui::qt {
namespace {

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
  return EnvironmentHas("DISPLAY") || EnvironmentHas("WAYLAND_DISPLAY");
}

std::string SessionPlatform() {
  if (EnvironmentHas("QT_QPA_PLATFORM")) return {};
  if (!EnvironmentHas("WAYLAND_DISPLAY") || !EnvironmentHas("DISPLAY")) return {};
  return X11WindowManagerKeepsAbove() ? "xcb" : "";
}

}  // namespace gui::qt
