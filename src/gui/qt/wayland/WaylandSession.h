#pragma once

namespace gui::qt {

// Whether a compositor answers at WAYLAND_DISPLAY: one round trip on a connection of its own,
// no more is asked of it.
bool WaylandCompositorAnswers();

}  // namespace gui::qt
