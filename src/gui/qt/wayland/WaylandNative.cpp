/*
 * Asks Qt's platform plugin for native handles by name and casts the untyped pointers back, so
 * each name must match its type. The handles stay the toolkit's: callers must not destroy them.
 */
#include "gui/qt/wayland/WaylandNative.h"

#include <qpa/qplatformnativeinterface.h>

#include <QGuiApplication>

namespace gui::qt {

wl_display* ToolkitDisplay() {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr || !QGuiApplication::platformName().startsWith("wayland")) return nullptr;
  return static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
}

wl_surface* SurfaceOf(QWindow& window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  // handle() is null until the platform window is created, and again once it is destroyed.
  if (native == nullptr || window.handle() == nullptr) return nullptr;
  return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window));
}

xdg_toplevel* ToplevelOf(QWindow& window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr || window.handle() == nullptr) return nullptr;
  return static_cast<xdg_toplevel*>(native->nativeResourceForWindow("xdg_toplevel", &window));
}

}  // namespace gui::qt
