/*
 * Opens a short-lived connection to the default display, asks about one state and disconnects on
 * every return.
 */
#include "gui/qt/x11/X11Session.h"

#include <xcb/xcb.h>

#include <memory>

#include "gui/qt/x11/Xcb.h"

namespace gui::qt {

bool X11WindowManagerKeepsAbove() {
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
      xcb_connect(nullptr, nullptr), &xcb_disconnect);
  // xcb_connect does not return null on failure, so the error is read from the connection.
  if (xcb_connection_has_error(connection.get()) != 0) return false;
  return WindowManagerAnnounces(connection.get(), "_NET_WM_STATE_ABOVE");
}

}  // namespace gui::qt
