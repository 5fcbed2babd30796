#pragma once

#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"

#include "gui/qt/wayland/WaylandNative.h"

namespace gui::qt {

// The compositor's globals that the clock uses beyond what the toolkit does with them, bound on
// the toolkit's own connection (an object made for a window must be on the window's
// connection); null where the compositor does not offer one.
struct WaylandGlobals {
  Owned<zxdg_decoration_manager_v1> decorations{nullptr, &zxdg_decoration_manager_v1_destroy};
  Owned<xdg_activation_v1> activation{nullptr, &xdg_activation_v1_destroy};
};

// Asks the compositor for its globals: one round trip on a queue of the clock's own, which
// leaves the toolkit's events alone. The objects bound then move to the connection's default
// queue, where the toolkit reads and delivers their events along with its own.
WaylandGlobals BindGlobals(wl_display& display);

}  // namespace gui::qt
