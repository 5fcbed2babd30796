/*
 * Connects by the name in the environment; a failed connection or a negative round trip means no.
 */
#include "gui/qt/wayland/WaylandSession.h"

#include <wayland-client.h>

#include <memory>

namespace gui::qt {

bool WaylandCompositorAnswers() {
  const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(
      wl_display_connect(nullptr), &wl_display_disconnect);
  return display && wl_display_roundtrip(display.get()) >= 0;
}

}  // namespace gui::qt
