#include "gui/qt/wayland/ToolkitFrame.h"

#include <QTimer>
#include <QWindow>
#include <utility>

namespace gui::qt {

// Qt's Wayland plugin chooses the drawn frame by the flags the window had before a change, so
// the frame follows only a second change: the first one adds a flag that Wayland ignores.
void SetToolkitFrameInPlace(QWidget& window, Qt::WindowFlags flags,
                            const std::function<void()>& moved) {
  QWindow* handle = window.windowHandle();
  const QMargins before = handle->frameMargins();
  handle->setFlags(flags | Qt::WindowFullscreenButtonHint);
  handle->setFlags(flags);
  std::function<void()> onMove = moved;
  if (handle->frameMargins() != before && onMove) std::exchange(onMove, nullptr)();
  // The plugin makes a new buffer for the frame's new size once the event loop runs again; the
  // whole window is drawn into it then, the labels with their own background too.
  QTimer::singleShot(0, &window, [&window, handle, before, onMove = std::move(onMove)] {
    if (handle->frameMargins() != before && onMove) onMove();
    window.update();
    for (QWidget* child : window.findChildren<QWidget*>()) child->update();
  });
}

}  // namespace gui::qt
