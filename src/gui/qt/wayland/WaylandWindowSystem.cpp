#include "gui/qt/wayland/WaylandWindowSystem.h"
#include "gui/qt/QtFindHelper.h"
#include "gui/qt/session/SeeThroughCover.h"
#include "gui/qt/wayland/Activation.h"
#include "gui/qt/wayland/CompositorFrame.h"
#include "gui/qt/wayland/ToolkitFrame.h"
#include "gui/qt/wayland/WaylandGlobals.h"

#include <QApplication>
#include <QBitmap>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace gui::qt {

// A window with an alpha channel can leave pixels out; it must have one before it is created.
// What the compositor offers beyond the toolkit's use is asked once per window, before it is
// first shown.
void WaylandWindowSystem::Prepare(QWidget& window) {
  PrepareAlpha(window);
  wl_display* display = ToolkitDisplay();
  if (display == nullptr) return;
  WaylandGlobals globals = BindGlobals(*display);
  if (globals.decorations) new CompositorFrame(window, std::move(globals.decorations));
  if (globals.activation) new Activation(window, std::move(globals.activation));
}

// Activation goes to the compositor as an xdg-activation request where it offers that
// protocol; a compositor that does not let the window take the focus unasked (sway, KWin)
// marks it as asking for attention instead. Qt's own alert and activation are for the others
// and for Qt versions whose Wayland plugin has them.
void WaylandWindowSystem::DemandAttention(QWidget& window, bool enabled) {
  if (!enabled) return;
  if (auto* activation = FindHelper<Activation>(window)) {
    if (activation->Request()) return;
  }
  QApplication::alert(&window);
  if (!window.isActiveWindow()) window.activateWindow();
}

void WaylandWindowSystem::SeeThrough(QWidget& window, QRgb key) {
  const QImage below = CoverKeyPixels(window, key);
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

void WaylandWindowSystem::SeeThroughOff(QWidget& window) {
  RemoveKeyCover(window);
  if (QWindow* handle = window.windowHandle()) handle->setMask(QRegion());
}

// The compositor's frame where it offers one, else the toolkit's own.
void WaylandWindowSystem::SetFlagsInPlace(QWidget& window, Qt::WindowFlags flags,
                                          const std::function<void()>& moved) {
  if (auto* frame = FindHelper<CompositorFrame>(window)) {
    frame->SetFlags(flags, moved);
  } else {
    SetToolkitFrameInPlace(window, flags, moved);
  }
}

// xdg-shell gives a window no way to ask to stay above others, and no compositor keeps one
// there unasked.
bool WaylandWindowSystem::KeepsAbove(QWidget& /*window*/) { return false; }

}  // namespace gui::qt
