#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>

namespace gui::qt {

// Whether a compositing manager runs on the first screen: one owns the selection _NET_WM_CM_S0,
// as the EWMH has it announce itself.
bool CompositingManagerRuns(xcb_connection_t& connection);

// Calls changed whenever a compositing manager starts or stops on the first screen (the owner
// of its selection changes, its window goes or its connection closes), once started: asking
// the server costs two waits, spent only once see-through is first wanted, not at start-up.
class CompositorWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  CompositorWatch(xcb_connection_t& connection, std::function<void()> changed);
  ~CompositorWatch() override;
  CompositorWatch(const CompositorWatch&) = delete;
  CompositorWatch& operator=(const CompositorWatch&) = delete;
  CompositorWatch(CompositorWatch&&) = delete;
  CompositorWatch& operator=(CompositorWatch&&) = delete;

  // Begins to watch; nothing the second time.
  void Start();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  xcb_connection_t& server;
  bool started = false;
  xcb_atom_t selection = XCB_ATOM_NONE;
  std::uint8_t notifyEvent = 0;
  std::function<void()> onChange;
};

}  // namespace gui::qt
