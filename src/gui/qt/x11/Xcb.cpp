/*
 * Wraps the questions put to the X server about atoms and the running window manager. Requests are
 * sent first and their replies collected afterwards, so that several share one wait. A window
 * manager counts as running only if the window named on the root names itself in the same
 * property; its supported atoms are then kept for lookup.
 */
#include "gui/qt/x11/Xcb.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace gui::qt {
namespace {

// The 0 has the server create a missing name, so the atom is valid even before another client uses
// it.
xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* connection, const char* name) {
  return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

// Waits for the reply; an error gives XCB_ATOM_NONE, which callers must expect.
xcb_atom_t AtomOf(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_get_property_cookie_t AskWindowProperty(xcb_connection_t* connection, xcb_window_t window,
                                            xcb_atom_t check) {
  // Offset and length count 32-bit units, so this reads one window id.
  return xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1);
}

// The window a check property names; XCB_NONE where there is none or the window is gone (that
// error taken here, not left for the toolkit to report).
xcb_window_t WindowNamed(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  xcb_generic_error_t* error = nullptr;
  const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, &error),
                                                 &std::free);
  const XcbReply<xcb_generic_error_t> ignored(error, &std::free);
  // The value length is in bytes: 4 make one window id. An absent property has format 0 and stops
  // here.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
    return XCB_NONE;
  }
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

std::vector<xcb_atom_t> AtomList(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  const XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  if (!reply || reply->format != 32) return {};
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // Bytes to atoms: a value of 12 bytes gives 3. The vector owns its copy, since the reply is
  // freed on return.
  return {atoms, atoms + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  return AtomOf(connection, AskAtom(connection, name));
}

std::vector<xcb_atom_t> Atoms(xcb_connection_t* connection,
                              std::initializer_list<const char*> names) {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  cookies.reserve(names.size());
  // Sending every question before reading a reply makes three names cost about one wait instead of
  // three. Replies are read in the same order, so each result stands at its name's index.
  for (const char* name : names) cookies.push_back(AskAtom(connection, name));
  std::vector<xcb_atom_t> atoms;
  atoms.reserve(names.size());
  for (const auto& cookie : cookies) atoms.push_back(AtomOf(connection, cookie));
  return atoms;
}

WindowManagerAtoms InternWindowManagerAtoms(xcb_connection_t* connection) {
  const auto atoms =
      Atoms(connection, {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_WM_STATE_ABOVE"});
  // Filled by position: the names above must stay in the order of the struct's fields.
  return {atoms[0], atoms[1], atoms[2]};
}

bool WindowManagerAnnouncement::Announces(xcb_atom_t atom) const {
  // An atom that could not be interned must not match, even if the list held a zero.
  return atom != XCB_ATOM_NONE &&
         std::find(supported.begin(), supported.end(), atom) != supported.end();
}

// Gives an empty announcement unless the check succeeds in both directions. If the root names
// window W, W must name W too; a property left behind by a window manager that has ended names a
// window that is gone, and fails.
WindowManagerAnnouncement AskWindowManager(xcb_connection_t* connection,
                                           const WindowManagerAtoms& atoms, bool watchCheckWindow) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr || atoms.check == XCB_ATOM_NONE) return {};
  const auto namedCookie = AskWindowProperty(connection, screen->root, atoms.check);
  // Reads at most 4096 atoms; the rest of a longer list would not be seen.
  const auto supportedCookie =
      xcb_get_property(connection, 0, screen->root, atoms.supported, XCB_ATOM_ATOM, 0, 4096);
  const xcb_window_t named = WindowNamed(connection, namedCookie);
  std::vector<xcb_atom_t> supported = AtomList(connection, supportedCookie);
  // Tested after both replies are taken, so that the second does not stay behind on the
  // connection.
  if (named == XCB_NONE) return {};

  const auto backCookie = AskWindowProperty(connection, named, atoms.check);
  if (watchCheckWindow) {
    // This replaces the events this connection had selected on that window; other clients'
    // selections stay.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Checked, so that a window gone meanwhile is an answer here, not an error the toolkit
    // reports.
    const XcbReply<xcb_generic_error_t> refused(
        xcb_request_check(connection, xcb_change_window_attributes_checked(
                                          connection, named, XCB_CW_EVENT_MASK, &mask)),
        &std::free);
    // Gone after the question: its end will not be reported, so it counts as gone now.
    if (refused) {
      // The answer is not used, but taking it keeps the reply or its error from staying on the
      // connection.
      WindowNamed(connection, backCookie);
      return {};
    }
  }
  if (WindowNamed(connection, backCookie) != named) return {};
  return {named, std::move(supported)};
}

bool WindowManagerAnnounces(xcb_connection_t* connection, const char* name) {
  const auto atoms = Atoms(connection, {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", name});
  // The third slot can carry whichever atom is asked about, since AskWindowManager reads only the
  // first two.
  return AskWindowManager(connection, {atoms[0], atoms[1], atoms[2]}).Announces(atoms[2]);
}

}  // namespace gui::qt
