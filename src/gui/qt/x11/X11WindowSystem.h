#pragma once

#include <memory>

#include "gui/qt/session/WindowSystem.h"

namespace gui::qt {

// The X11 side, for a window of the xcb platform.
std::unique_ptr<WindowSystem> MakeX11WindowSystem(QWidget& window,
                                                  WindowSystem::Followers followers);

}  // namespace gui::qt
