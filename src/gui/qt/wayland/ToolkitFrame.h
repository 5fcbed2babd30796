#pragma once

#include <QWidget>
#include <functional>

namespace gui::qt {

// Gives a shown native Wayland window other flags with the frame the toolkit draws itself.
// moved is called when that frame's size changes, which moves the client area on screen: a
// Wayland client cannot place itself, and the compositor keeps the window's corner.
void SetToolkitFrameInPlace(QWidget& window, Qt::WindowFlags flags,
                            const std::function<void()>& moved);

}  // namespace gui::qt
