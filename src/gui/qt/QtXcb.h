#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace gui::qt {

// A reply of the X server, freed as xcb asks.
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The atom of a name, made on the server if it has none yet; XCB_ATOM_NONE if the server does
// not answer.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);

// The window a running EWMH window manager names in _NET_SUPPORTING_WM_CHECK on the first
// screen's root window, if that window still exists and names itself back; XCB_NONE where no
// window manager runs (one that has gone leaves the root's property behind).
xcb_window_t SupportingWindowManager(xcb_connection_t* connection);

// Whether a running window manager lists the atom in _NET_SUPPORTED on the first screen's root
// window, as the EWMH has it announce what it does.
bool WindowManagerAnnounces(xcb_connection_t* connection, const char* name);

}  // namespace gui::qt
