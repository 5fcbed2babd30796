#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

namespace gui::qt {

// A reply of the X server, freed as xcb asks.
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The atom of a name, made on the server if it has none yet; XCB_ATOM_NONE if the server does
// not answer.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);

// The atoms of several names, in their order, asked together: one wait for the server instead
// of one a name.
std::vector<xcb_atom_t> Atoms(xcb_connection_t* connection,
                              std::initializer_list<const char*> names);

// The atoms a window manager's announcement is read by.
struct WindowManagerAtoms {
  xcb_atom_t check = XCB_ATOM_NONE;      // _NET_SUPPORTING_WM_CHECK
  xcb_atom_t supported = XCB_ATOM_NONE;  // _NET_SUPPORTED
  xcb_atom_t above = XCB_ATOM_NONE;      // _NET_WM_STATE_ABOVE
};
WindowManagerAtoms InternWindowManagerAtoms(xcb_connection_t* connection);

// What the running EWMH window manager tells of itself on the first screen's root window.
struct WindowManagerAnnouncement {
  // The window it names in _NET_SUPPORTING_WM_CHECK, if that window still exists and names
  // itself back; XCB_NONE where no window manager runs (one that has gone leaves the root's
  // properties behind).
  xcb_window_t checkWindow = XCB_NONE;
  // Its _NET_SUPPORTED: what it does; empty without a window manager.
  std::vector<xcb_atom_t> supported;

  [[nodiscard]] bool Announces(xcb_atom_t atom) const;
};

// Asks the root window and the window it names, two waits for the server in all. With
// watchCheckWindow, the named window's end is also selected (as StructureNotify, this client's
// only interest in a window of the window manager's) in the same wait, so that nothing happens
// unseen between the question and the selection.
WindowManagerAnnouncement AskWindowManager(xcb_connection_t* connection,
                                           const WindowManagerAtoms& atoms,
                                           bool watchCheckWindow = false);

// Whether a running window manager lists the atom in _NET_SUPPORTED, as the EWMH has it
// announce what it does.
bool WindowManagerAnnounces(xcb_connection_t* connection, const char* name);

}  // namespace gui::qt
