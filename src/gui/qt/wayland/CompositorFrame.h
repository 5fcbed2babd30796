#pragma once

#include <QObject>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "gui/qt/wayland/WaylandGlobals.h"

namespace gui::qt {

// The frame of a native Wayland window drawn by the compositor, where it offers that
// (xdg-decoration): with the frame on the compositor draws it, in the desktop's own look; with
// it off nobody draws one. Where the compositor answers that the client draws the frame, the
// toolkit draws its own. The toolkit itself keeps the compositor's frame only as long as the
// window asks for a frame and then draws its own whatever the compositor does, so the window
// is frameless to the toolkit, and the frame object is this helper's. Owned by the window's
// window system: made before the window is first shown, gone before the window.
class CompositorFrame : public QObject {
 public:
  CompositorFrame(QWidget& window, Owned<zxdg_decoration_manager_v1> manager);
  ~CompositorFrame() override;
  CompositorFrame(const CompositorFrame&) = delete;
  CompositorFrame& operator=(const CompositorFrame&) = delete;
  CompositorFrame(CompositorFrame&&) = delete;
  CompositorFrame& operator=(CompositorFrame&&) = delete;

  // The window's flags as the clock means them (a frame or not): moved is called when the
  // compositor then changes its frame, which moves the client area under the pointer.
  void SetFlags(Qt::WindowFlags flags, std::function<void()> moved);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static void Configure(void* data, zxdg_toplevel_decoration_v1* decoration, std::uint32_t mode);
  void Watch(QWindow& handle);
  void Attach();
  void Detach();
  void Ask();
  // The toolkit's flags: frameless unless the compositor leaves a wanted frame to the client.
  void ApplyToolkitFlags();

  QWidget& window;
  Owned<zxdg_decoration_manager_v1> manager;
  Owned<zxdg_toplevel_decoration_v1> decoration{nullptr, &zxdg_toplevel_decoration_v1_destroy};
  Qt::WindowFlags asked;
  std::optional<std::uint32_t> requested;  // the mode last asked for, asked once
  // The compositor's answer to the mode last asked for, and the mode it last gave at all.
  std::optional<std::uint32_t> answer;
  std::optional<std::uint32_t> shown;
  std::function<void()> onMove;
  QWindow* watched = nullptr;
};

}  // namespace gui::qt
