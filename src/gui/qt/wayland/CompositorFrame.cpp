#include "gui/qt/wayland/CompositorFrame.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "gui/qt/wayland/ToolkitFrame.h"

namespace gui::qt {

CompositorFrame::CompositorFrame(QWidget& owner, Owned<zxdg_decoration_manager_v1> decorations)
    : window(owner), manager(std::move(decorations)) {
  window.installEventFilter(this);
}

CompositorFrame::~CompositorFrame() { Detach(); }

void CompositorFrame::SetFlags(Qt::WindowFlags flags, std::function<void()> moved) {
  asked = flags;
  onMove = std::move(moved);
  Ask();
  ApplyToolkitFlags();
}

bool CompositorFrame::eventFilter(QObject* object, QEvent* event) {
  if (object == &window && event->type() == QEvent::Show && window.windowHandle() != nullptr) {
    // The window is made but not yet shown: the toolkit makes its own frame object as it shows
    // a window that asks for a frame, so it is shown frameless to the toolkit. The flags the
    // clock gave it before are the ones it means.
    if (watched == nullptr) asked = window.windowFlags();
    Watch(*window.windowHandle());
    ApplyToolkitFlags();
    // Right after the toolkit made the window's top-level, before the compositor's first answer
    // is read: the compositor then answers the frame's mode with its first configure.
    QTimer::singleShot(0, this, [this] { Attach(); });
  } else if (object == watched && event->type() == QEvent::Expose) {
    Attach();  // before the window's first picture, at the latest
  } else if (const auto* surface = dynamic_cast<QPlatformSurfaceEvent*>(event);
             object == watched && surface != nullptr &&
             surface->surfaceEventType() == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
    Detach();
  }
  return false;
}

void CompositorFrame::Watch(QWindow& handle) {
  if (watched == &handle) return;
  watched = &handle;
  handle.installEventFilter(this);
  // Emitted before the toolkit takes the top-level away: the frame object goes first, as the
  // protocol asks.
  connect(&handle, &QWindow::visibleChanged, this, [this](bool visible) {
    if (!visible) Detach();
  });
  connect(&handle, &QObject::destroyed, this, [this] { watched = nullptr; });
}

void CompositorFrame::Attach() {
  if (decoration || watched == nullptr || !watched->isVisible()) return;
  xdg_toplevel* toplevel = ToplevelOf(*watched);
  if (toplevel == nullptr) return;
  decoration.reset(zxdg_decoration_manager_v1_get_toplevel_decoration(manager.get(), toplevel));
  if (!decoration) return;
  static constexpr zxdg_toplevel_decoration_v1_listener listener{&CompositorFrame::Configure};
  zxdg_toplevel_decoration_v1_add_listener(decoration.get(), &listener, this);
  requested.reset();
  shown.reset();
  Ask();
}

void CompositorFrame::Detach() {
  decoration.reset();
  requested.reset();
  answer.reset();
  shown.reset();
}

void CompositorFrame::Ask() {
  if (!decoration) return;
  const std::uint32_t mode = asked.testFlag(Qt::FramelessWindowHint)
                                 ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE
                                 : ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
  if (requested == mode) return;  // the protocol wants no mode asked twice in a row
  zxdg_toplevel_decoration_v1_set_mode(decoration.get(), mode);
  requested = mode;
  answer.reset();  // until the compositor answers this request
}

// Called while the toolkit delivers the compositor's events: the window is changed once that
// is done.
void CompositorFrame::Configure(void* data, zxdg_toplevel_decoration_v1* /*decoration*/,
                                std::uint32_t mode) {
  auto& self = *static_cast<CompositorFrame*>(data);
  const bool changed = self.shown.has_value() && *self.shown != mode;
  self.shown = self.answer = mode;
  QTimer::singleShot(0, &self, [&self, changed] {
    if (changed && self.onMove) self.onMove();
    self.ApplyToolkitFlags();
    // A new picture commits the answer to the configure: some compositors (phoc) change
    // their frame only then.
    self.window.update();
  });
}

void CompositorFrame::ApplyToolkitFlags() {
  if (watched == nullptr) return;
  const bool clientDraws = !asked.testFlag(Qt::FramelessWindowHint) &&
                           answer == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
  Qt::WindowFlags flags = asked;
  flags.setFlag(Qt::FramelessWindowHint, !clientDraws);
  constexpr Qt::WindowFlags Meant = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
  if ((watched->flags() & Meant) == (flags & Meant)) return;
  if (watched->isVisible()) {
    SetToolkitFrameInPlace(window, flags, onMove);
  } else {
    watched->setFlags(flags);
  }
}

}  // namespace gui::qt
