#include "gui/qt/x11/CompositorWatch.h"

#include <xcb/xfixes.h>

#include <QCoreApplication>
#include <utility>

#include "gui/qt/x11/Xcb.h"

namespace gui::qt {
namespace {

// The selection a compositing manager of the first screen owns.
xcb_atom_t Selection(xcb_connection_t& connection) { return Atom(&connection, "_NET_WM_CM_S0"); }

}  // namespace

bool CompositingManagerRuns(xcb_connection_t& connection) {
  const xcb_atom_t selection = Selection(connection);
  if (selection == XCB_ATOM_NONE) return false;
  const XcbReply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(&connection, xcb_get_selection_owner(&connection, selection),
                                    nullptr),
      &std::free);
  return owner && owner->owner != XCB_NONE;
}

CompositorWatch::CompositorWatch(xcb_connection_t& connection, std::function<void()> changed)
    : server(connection), onChange(std::move(changed)) {}

void CompositorWatch::Start() {
  if (started) return;
  started = true;
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(&server, &xcb_xfixes_id);
  if (xfixes == nullptr || xfixes->present == 0) return;
  // The extension answers only clients that have said which version they speak: the toolkit
  // said so for this connection as it opened it, and asking again would set a lower one.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(&server)).data;
  selection = Selection(server);
  if (screen == nullptr || selection == XCB_ATOM_NONE) return;
  notifyEvent = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
  // The same mask the toolkit asks for on this selection, which this call replaces for the
  // connection they share.
  xcb_xfixes_select_selection_input(&server, screen->root, selection,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  xcb_flush(&server);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

CompositorWatch::~CompositorWatch() { QCoreApplication::instance()->removeNativeEventFilter(this); }

bool CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                        qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t" || notifyEvent == 0) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != notifyEvent) return false;
  const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
  if (notify->selection == selection) onChange();
  return false;
}

}  // namespace gui::qt
