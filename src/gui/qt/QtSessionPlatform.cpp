#include "gui/qt/QtSessionPlatform.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gui/Exception.h"
#include "gui/qt/QtXcb.h"

namespace gui::qt {
namespace {

// What the compositor's globals tell of it: each of these compositors offers one interface of
// its own.
struct CompositorGlobals {
  bool answered = false;  // a compositor answers at WAYLAND_DISPLAY
  bool mutter = false;    // gtk_shell1: GNOME's mutter
  bool kwin = false;      // org_kde_plasma_shell: KDE's KWin
};

void OnGlobal(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
              std::uint32_t /*version*/) {
  auto& found = *static_cast<CompositorGlobals*>(data);
  if (std::strcmp(interface, "gtk_shell1") == 0) found.mutter = true;
  if (std::strcmp(interface, "org_kde_plasma_shell") == 0) found.kwin = true;
}

void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

// What the compositor at WAYLAND_DISPLAY tells of itself, if one answers there. Of those tried,
// mutter and KWin keep an X11 window above others when the window asks (they are the X11 window
// managers of their own XWayland). Asked over Wayland alone, so that a session that starts XWayland
// only when a client connects (GNOME, sway) does not start it for nothing. wlroots' own XWayland
// window manager announces the above state in newer releases and not in older ones (sway 1.7),
// while the compositors built on it decide for themselves whether to stack by it; weston's
// announces nothing of the kind. Those keep the clock a native Wayland window, where it can be seen
// that stay-on-top cannot work.
CompositorGlobals AskCompositor() {
  CompositorGlobals found;
  const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(
      wl_display_connect(nullptr), &wl_display_disconnect);
  if (!display) return found;
  const std::unique_ptr<wl_registry, decltype(&wl_registry_destroy)> registry(
      wl_display_get_registry(display.get()), &wl_registry_destroy);
  if (!registry) return found;
  static const wl_registry_listener listener{&OnGlobal, &OnGlobalRemove};
  wl_registry_add_listener(registry.get(), &listener, &found);
  found.answered = wl_display_roundtrip(display.get()) >= 0;
  return found;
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
// A WAYLAND_DISPLAY where no compositor answers (a socket left behind by a session that ended)
// leaves the X server in DISPLAY, if there is one; else there is no screen at all.
std::string SessionPlatform() {
  if (EnvironmentHas("QT_QPA_PLATFORM") || !EnvironmentHas("WAYLAND_DISPLAY")) return {};
  const CompositorGlobals compositor = AskCompositor();
  if (!compositor.answered) {
    if (EnvironmentHas("DISPLAY")) return "xcb";
    throw Exception(std::string("no display: no Wayland compositor answers at WAYLAND_DISPLAY=") +
                    std::getenv("WAYLAND_DISPLAY") + ", and DISPLAY is not set");
  }
  if (!EnvironmentHas("DISPLAY") || !(compositor.mutter || compositor.kwin)) return {};
  return X11WindowManagerKeepsAbove() ? "xcb" : "";
}

}  // namespace gui::qt
