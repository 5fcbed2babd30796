#include "gui/qt/wayland/WaylandWindowSystem.h"

#include <QApplication>
#include <QBitmap>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "gui/qt/session/SeeThroughCover.h"
#include "gui/qt/wayland/Activation.h"
#include "gui/qt/wayland/CompositorFrame.h"
#include "gui/qt/wayland/ToolkitFrame.h"
#include "gui/qt/wayland/WaylandGlobals.h"

namespace gui::qt {
namespace {

class WaylandWindowSystem : public WindowSystem {
 public:
  // A window with an alpha channel can leave pixels out; it must have one before it is created.
  // What the compositor offers beyond the toolkit's use is asked for here, before the window
  // is first shown.
  explicit WaylandWindowSystem(QWidget& owner);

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
  std::unique_ptr<CompositorFrame> frame;  // where the compositor offers xdg-decoration
  std::unique_ptr<Activation> activation;  // where it offers xdg-activation
};

WaylandWindowSystem::WaylandWindowSystem(QWidget& owner) : window(owner), cover(owner) {
  wl_display* display = ToolkitDisplay();
  if (display == nullptr) return;
  WaylandGlobals globals = BindGlobals(*display);
  if (globals.decorations) {
    frame = std::make_unique<CompositorFrame>(window, std::move(globals.decorations));
  }
  if (globals.activation) {
    activation = std::make_unique<Activation>(window, std::move(globals.activation));
  }
}

// Activation goes to the compositor as an xdg-activation request where it offers that
// protocol; a compositor that does not let the window take the focus unasked (sway, KWin)
// marks it as asking for attention instead. Qt's own alert and activation are for the others
// and for Qt versions whose Wayland plugin has them.
void WaylandWindowSystem::DemandAttention(bool enabled) {
  if (!enabled) return;
  if (activation && activation->Request()) return;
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

// The compositor's frame where it offers one, else the toolkit's own.
void WaylandWindowSystem::SetFlagsInPlace(Qt::WindowFlags flags,
                                          const std::function<void()>& moved) {
  if (frame) {
    frame->SetFlags(flags, moved);
  } else {
    SetToolkitFrameInPlace(window, flags, moved);
  }
}

}  // namespace

std::unique_ptr<WindowSystem> MakeWaylandWindowSystem(QWidget& window) {
  return std::make_unique<WaylandWindowSystem>(window);
}

}  // namespace gui::qt
