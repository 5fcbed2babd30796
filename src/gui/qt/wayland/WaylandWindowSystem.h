#pragma once

#include <memory>

#include "gui/qt/session/WindowSystem.h"

namespace gui::qt {

// The Wayland side, for a window of the wayland platform.
std::unique_ptr<WindowSystem> MakeWaylandWindowSystem(QWidget& window);

}  // namespace gui::qt
