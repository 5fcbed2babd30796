#include "gui/qt/x11/WindowManagerWatch.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace gui::qt {
namespace {

// How long after the last change of the window manager's properties the answer is asked again.
constexpr auto Quiet = std::chrono::milliseconds(250);

}  // namespace

// Three waits for the server in all, before the window is first shown: its root window's event
// mask with the atoms, then the announcement.
WindowManagerWatch::WindowManagerWatch(xcb_connection_t& xcb, std::function<void()> changed)
    : connection(xcb), onChange(std::move(changed)) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(&connection)).data;
  if (screen != nullptr) root = screen->root;
  const auto rootAttributes = xcb_get_window_attributes(&connection, root);
  atoms = InternWindowManagerAtoms(&connection);
  const XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(&connection, rootAttributes, nullptr), &std::free);
  if (attributes) {
    // Event masks are per client and per window: the toolkit's own selection on the root stays.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(&connection, root, XCB_CW_EVENT_MASK, &mask);
  }
  quiet.setSingleShot(true);
  connect(&quiet, &QTimer::timeout, this, [this] {
    Ask();
    onChange();
  });
  Ask();
  QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowManagerWatch::~WindowManagerWatch() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowManagerWatch::KeepsAbove() const { return announced.Announces(atoms.above); }

bool WindowManagerWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                           qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
      if (property->window == root &&
          (property->atom == atoms.check || property->atom == atoms.supported)) {
        quiet.start(Quiet);
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
      if (announced.checkWindow != XCB_NONE && destroyed->window == announced.checkWindow) {
        announced = {};
        quiet.start(Quiet);
      }
      break;
    }
    default: break;
  }
  return false;
}

void WindowManagerWatch::Ask() { announced = AskWindowManager(&connection, atoms, true); }

}  // namespace gui::qt
