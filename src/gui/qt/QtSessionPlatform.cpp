#include "gui/qt/QtSessionPlatform.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gui/qt/QtXcb.h"

namespace gui::qt {
namespace {

// What the compositor's globals tell of it: each of these compositors offers one interface of
// its own.
struct CompositorGlobals {
  bool mutter = false;  // gtk_shell1: GNOME's mutter
  bool kwin = false;    // org_kde_plasma_shell: KDE's KWin
};

void OnGlobal(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
              std::uint32_t /*version*/) {
  auto& found = *static_cast<CompositorGlobals*>(data);
  if (std::strcmp(interface, "gtk_shell1") == 0) found.mutter = true;
  if (std::strcmp(interface, "org_kde_plasma_shell") == 0) found.kwin = true;
}

void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

// Whether the session's compositor is one found to keep an X11 window above others when the
// window asks: mutter and KWin, the X11 window managers of their own XWayland. Asked over
// Wayland alone, so that a session that starts XWayland only when a client connects (GNOME,
// sway) does not start it for nothing. wlroots' own XWayland window manager announces the above
// state in newer releases and not in older ones (sway 1.7), while the compositors built on it
// decide for themselves whether to stack by it; weston's announces nothing of the kind. Those
// keep the clock a native Wayland window, where it can be seen that stay-on-top cannot work.
bool CompositorKeepsX11WindowsAbove() {
  const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(
      wl_display_connect(nullptr), &wl_display_disconnect);
  if (!display) return false;
  const std::unique_ptr<wl_registry, decltype(&wl_registry_destroy)> registry(
      wl_display_get_registry(display.get()), &wl_registry_destroy);
  if (!registry) return false;
  static const wl_registry_listener listener{&OnGlobal, &OnGlobalRemove};
  CompositorGlobals found;
  wl_registry_add_listener(registry.get(), &listener, &found);
  if (wl_display_roundtrip(display.get()) < 0) return false;
  return found.mutter || found.kwin;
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
  return EnvironmentHas("DISPLAY") || EnvironmentHas("WAYLAND_DISPLAY");
}

// The compositor is asked first: only for one that keeps X11 windows above does the clock
// connect to XWayland, which it then uses, as long as XWayland's window manager announces the
// above state as well.
std::string SessionPlatform() {
  if (EnvironmentHas("QT_QPA_PLATFORM")) return {};
  if (!EnvironmentHas("WAYLAND_DISPLAY") || !EnvironmentHas("DISPLAY")) return {};
  if (!CompositorKeepsX11WindowsAbove()) return {};
  return X11WindowManagerKeepsAbove() ? "xcb" : "";
}

}  // namespace gui::qt
