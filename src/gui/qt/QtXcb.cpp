/*
 * Asks the X server whether an EWMH window manager runs and what it supports. Names are turned
 * into atoms first, then properties are read from the first screen's root window. Every reply is
 * waited for at once, so each function blocks for at least one round trip. A failed query ends in
 * XCB_NONE or false, the same answer as for an absent window manager.
 */
#include "gui/qt/QtXcb.h"

#include <cstdint>
#include <cstring>

namespace gui::qt {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const XcbReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
          nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

namespace {

// The window named by the check property of a window; XCB_NONE where there is none or the
// window is gone (that error taken here, not left for the toolkit to report).
xcb_window_t CheckWindowNamedBy(xcb_connection_t* connection, xcb_window_t window,
                                xcb_atom_t check) {
  xcb_generic_error_t* error = nullptr;
  const XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1),
                             &error),
      &std::free);
  const XcbReply<xcb_generic_error_t> ignored(error, &std::free);
  // A missing property still brings a reply, with format 0, and one of another type brings its
  // format without a value. The length is in bytes, so 4 is one window id.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
    return XCB_NONE;
  }
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace

xcb_window_t SupportingWindowManager(xcb_connection_t* connection) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  if (screen == nullptr || check == XCB_ATOM_NONE) return XCB_NONE;
  const xcb_window_t named = CheckWindowNamedBy(connection, screen->root, check);
  if (named == XCB_NONE) return XCB_NONE;
  // If the root names window 0x400001, that window's own property must hold 0x400001 too; a stale
  // id given to some other window meanwhile does not pass.
  return CheckWindowNamedBy(connection, named, check) == named ? named : XCB_NONE;
}

bool WindowManagerAnnounces(xcb_connection_t* connection, const char* name) {
  if (SupportingWindowManager(connection) == XCB_NONE) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
  const xcb_atom_t wanted = Atom(connection, name);
  if (screen == nullptr || supported == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE) return false;
  // The limit counts 32-bit units: at most 4096 atoms, or 16384 bytes, are read.
  const XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096),
          nullptr),
      &std::free);
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    if (atoms[i] == wanted) return true;
  }
  return false;
}

}  // namespace gui::qt
