#include "gui/qt/QtWindowManagerWatch.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "gui/qt/QtXcb.h"

namespace gui::qt {
namespace {

// How long after the last change of the window manager's properties the answer is asked again.
constexpr auto Quiet = std::chrono::milliseconds(250);

}  // namespace

WindowManagerWatch::WindowManagerWatch(QObject& parent, xcb_connection_t& xcb,
                                       std::function<void()> changed)
    : QObject(&parent), connection(xcb), onChange(std::move(changed)) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(&connection)).data;
  if (screen != nullptr) root = screen->root;
  checkAtom = Atom(&connection, "_NET_SUPPORTING_WM_CHECK");
  supportedAtom = Atom(&connection, "_NET_SUPPORTED");
  quiet.setSingleShot(true);
  connect(&quiet, &QTimer::timeout, this, [this] {
    WatchCheckWindow();
    onChange();
  });
  if (root != XCB_NONE) AddEventMask(connection, root, XCB_EVENT_MASK_PROPERTY_CHANGE);
  WatchCheckWindow();
  QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowManagerWatch::~WindowManagerWatch() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowManagerWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                           qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
      if (property->window == root &&
          (property->atom == checkAtom || property->atom == supportedAtom)) {
        quiet.start(Quiet);
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
      if (checkWindow != XCB_NONE && destroyed->window == checkWindow) {
        checkWindow = XCB_NONE;
        quiet.start(Quiet);
      }
      break;
    }
    default: break;
  }
  return false;
}

void WindowManagerWatch::WatchCheckWindow() {
  const xcb_window_t now = SupportingWindowManager(&connection);
  if (now == checkWindow) return;
  checkWindow = now;
  if (checkWindow != XCB_NONE) {
    AddEventMask(connection, checkWindow, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // Gone between the question and the mask: nothing would tell, so look once more.
    if (SupportingWindowManager(&connection) != checkWindow) quiet.start(Quiet);
  }
}

// Event masks are per client and per window: the toolkit's own selection on the window stays.
void WindowManagerWatch::AddEventMask(xcb_connection_t& connection, xcb_window_t window,
                                      std::uint32_t mask) {
  xcb_generic_error_t* error = nullptr;
  const XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(&connection, xcb_get_window_attributes(&connection, window),
                                      &error),
      &std::free);
  const XcbReply<xcb_generic_error_t> ignored(error, &std::free);
  if (!attributes) return;
  const std::uint32_t value = attributes->your_event_mask | mask;
  // Checked, so that a window gone meanwhile is an answer here, not an error the toolkit reports.
  const XcbReply<xcb_generic_error_t> answer(
      xcb_request_check(&connection, xcb_change_window_attributes_checked(
                                         &connection, window, XCB_CW_EVENT_MASK, &value)),
      &std::free);
}

}  // namespace gui::qt
