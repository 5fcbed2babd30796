#include "gui/qt/QtSessionPlatform.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace gui::qt {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
          nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Whether the window manager of the X server in DISPLAY announces that it keeps windows above.
bool X11WindowManagerKeepsAbove() {
  const Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(connection.get()) != 0) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
  const xcb_atom_t supported = Atom(connection.get(), "_NET_SUPPORTED");
  const xcb_atom_t above = Atom(connection.get(), "_NET_WM_STATE_ABOVE");
  if (screen == nullptr || supported == XCB_ATOM_NONE || above == XCB_ATOM_NONE) return false;
  const ReplyPtr<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          connection.get(),
          xcb_get_property(connection.get(), 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096),
          nullptr),
      &std::free);
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    if (atoms[i] == above) return true;
  }
  return false;
}

}  // namespace

std::string SessionPlatform() {
  if (IsSet("QT_QPA_PLATFORM")) return {};
  if (!IsSet("WAYLAND_DISPLAY") || !IsSet("DISPLAY")) return {};
  return X11WindowManagerKeepsAbove() ? "xcb" : "";
}

}  // namespace gui::qt
