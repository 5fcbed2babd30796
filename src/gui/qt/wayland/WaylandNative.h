#pragma once

#include <wayland-client.h>

#include <QWindow>
#include <memory>

struct xdg_toplevel;

namespace gui::qt {

// What the toolkit's Wayland plugin holds for the application and its windows, as it hands it
// out: null where it has none (another platform, a window not shown).
wl_display* ToolkitDisplay();
wl_surface* SurfaceOf(QWindow& window);
xdg_toplevel* ToplevelOf(QWindow& window);

// A proxy of the client's own, destroyed with its owner by the protocol's destructor request.
template <typename Proxy>
using Owned = std::unique_ptr<Proxy, void (*)(Proxy*)>;

}  // namespace gui::qt
