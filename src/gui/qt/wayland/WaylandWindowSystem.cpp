#include "gui/qt/wayland/WaylandWindowSystem.h"

#include <QApplication>
#include <QBitmap>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "gui/qt/session/SeeThroughCover.h"

namespace gui::qt {
namespace {

class WaylandWindowSystem : public WindowSystem {
 public:
  // A window with an alpha channel can leave pixels out; it must have one before it is created.
  explicit WaylandWindowSystem(QWidget& owner) : window(owner), cover(owner) {}

  void DemandAttention(bool enabled) override;
  void SeeThrough(QRgb key) override;
  void SeeThroughOff() override;
  void SetFlagsInPlace(Qt::WindowFlags flags, const std::function<void()>& moved) override;
  // xdg-shell gives a window no way to ask to stay above others, and no compositor keeps one
  // there unasked.
  bool KeepsAbove() override { return false; }

 private:
  QWidget& window;
  SeeThroughCover cover;
};

// Activation goes to the compositor as an xdg-activation request where it offers that
// protocol; a compositor that does not let the window take the focus (mutter, KWin) marks it as
// asking for attention instead. Qt's own alert is for Qt versions whose Wayland plugin has one.
void WaylandWindowSystem::DemandAttention(bool enabled) {
  if (!enabled) return;
  QApplication::alert(&window);
  if (!window.isActiveWindow()) window.activateWindow();
}

void WaylandWindowSystem::SeeThrough(QRgb key) {
  const QImage below = cover.Cover(key);
  key |= 0xFF000000U;
  const qreal ratio = below.devicePixelRatio();
  // Where clicks land: every logical pixel that shows any device pixel.
  QImage hits(window.size(), QImage::Format_Mono);
  hits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});  // 1 is a bitmap's color1, set
  hits.fill(0);
  for (int row = 0; row < below.height(); ++row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(below.constScanLine(row));
    const int logicalRow = std::min(hits.height() - 1, static_cast<int>(row / ratio));
    for (int column = 0; column < below.width(); ++column) {
      if ((pixels[column] | 0xFF000000U) != key) {
        hits.setPixel(std::min(hits.width() - 1, static_cast<int>(column / ratio)), logicalRow, 1);
      }
    }
  }
  if (QWindow* handle = window.windowHandle()) {
    handle->setMask(QRegion(QBitmap::fromImage(hits)));
  }
}

void WaylandWindowSystem::SeeThroughOff() {
  cover.Remove();
  if (QWindow* handle = window.windowHandle()) handle->setMask(QRegion());
}

// A Wayland client cannot place itself: the compositor keeps the window's corner where it is,
// so the client area moves by the drawn frame's size when the frame comes or goes (seen as a
// change of the frame's margins). Qt's Wayland plugin chooses the drawn frame by the flags the
// window had before a change, so the frame follows only a second change: the first one adds a
// flag that Wayland ignores.
void WaylandWindowSystem::SetFlagsInPlace(Qt::WindowFlags flags,
                                          const std::function<void()>& moved) {
  QWindow* handle = window.windowHandle();
  const QMargins before = handle->frameMargins();
  handle->setFlags(flags | Qt::WindowFullscreenButtonHint);
  handle->setFlags(flags);
  std::function<void()> onMove = moved;
  if (handle->frameMargins() != before && onMove) std::exchange(onMove, nullptr)();
  // The plugin makes a new buffer for the frame's new size once the event loop runs again; the
  // whole window is drawn into it then, the labels with their own background too.
  QTimer::singleShot(0, &window, [&owner = window, handle, before, onMove = std::move(onMove)] {
    if (handle->frameMargins() != before && onMove) onMove();
    owner.update();
    for (QWidget* child : owner.findChildren<QWidget*>()) child->update();
  });
}

}  // namespace

std::unique_ptr<WindowSystem> MakeWaylandWindowSystem(QWidget& window) {
  return std::make_unique<WaylandWindowSystem>(window);
}

}  // namespace gui::qt
