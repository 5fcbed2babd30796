#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <functional>

namespace gui::qt {

// Follows the X11 window manager while the program runs: the root window's
// _NET_SUPPORTING_WM_CHECK and _NET_SUPPORTED, and the check window's life (a window manager
// that ends or crashes leaves the root's properties behind, but its window goes). Each change
// calls back once the burst of events around it is over (a window manager being replaced
// clears and sets them in turn). Lives as long as its parent.
class WindowManagerWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  WindowManagerWatch(QObject& parent, xcb_connection_t& connection, std::function<void()> changed);
  ~WindowManagerWatch() override;
  WindowManagerWatch(const WindowManagerWatch&) = delete;
  WindowManagerWatch& operator=(const WindowManagerWatch&) = delete;
  WindowManagerWatch(WindowManagerWatch&&) = delete;
  WindowManagerWatch& operator=(WindowManagerWatch&&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // Listens for the end of the window manager's check window now named on the root.
  void WatchCheckWindow();
  static void AddEventMask(xcb_connection_t& connection, xcb_window_t window, std::uint32_t mask);

  xcb_connection_t& connection;
  xcb_window_t root = XCB_NONE;
  xcb_window_t checkWindow = XCB_NONE;
  xcb_atom_t checkAtom = XCB_ATOM_NONE;
  xcb_atom_t supportedAtom = XCB_ATOM_NONE;
  std::function<void()> onChange;
  QTimer quiet;
};

}  // namespace gui::qt
