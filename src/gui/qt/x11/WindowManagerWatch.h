#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <functional>

#include "gui/qt/x11/Xcb.h"

namespace gui::qt {

// Follows the X11 window manager while the program runs: the root window's
// _NET_SUPPORTING_WM_CHECK and _NET_SUPPORTED, and the check window's life (a window manager
// that ends or crashes leaves the root's properties behind, but its window goes). Each change
// calls back once the burst of events around it is over (a window manager being replaced
// clears and sets them in turn). Keeps the last answer, so that asking costs the server nothing.
class WindowManagerWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  WindowManagerWatch(xcb_connection_t& connection, std::function<void()> changed);
  ~WindowManagerWatch() override;
  WindowManagerWatch(const WindowManagerWatch&) = delete;
  WindowManagerWatch& operator=(const WindowManagerWatch&) = delete;
  WindowManagerWatch(WindowManagerWatch&&) = delete;
  WindowManagerWatch& operator=(WindowManagerWatch&&) = delete;

  // Whether a window manager runs that announces the above state, as last seen.
  [[nodiscard]] bool KeepsAbove() const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // Reads the window manager's announcement again, listening for the end of its check window.
  void Ask();

  xcb_connection_t& connection;
  xcb_window_t root = XCB_NONE;
  WindowManagerAtoms atoms;
  WindowManagerAnnouncement announced;
  std::function<void()> onChange;
  QTimer quiet;
};

}  // namespace gui::qt
