/*
 * Changes how the X server and the window manager treat a widget's window: its _NET_WM_STATE
 * entries and its bounding shape. The functions share the application's own connection and do
 * nothing where there is none. No change is confirmed to the caller, and each ends with a flush so
 * that the request does not wait in xcb's buffer.
 */
#include "gui/qt/X11State.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstring>
#include <memory>

namespace gui::qt {
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The application's X connection, or none when it runs on another platform.
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

void SetNetWmState(QWidget& window, const char* stateAtom, bool enabled) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return;

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = Atom(connection, "_NET_WM_STATE");
  message.data.data32[0] = enabled ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
  message.data.data32[1] = Atom(connection, stateAtom);
  message.data.data32[2] = 0;
  message.data.data32[3] = 1;  // from a normal application
  // Sent to the root, with the window named inside the message: the substructure masks route it to
  // the window manager, which keeps the state of mapped windows.
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

// Each run becomes a rectangle one pixel high: X 10, Y 3, Length 5 shows pixels 10 to 14 of row 3.
// The runs must come sorted by Y, then X, without overlap, as the banded ordering promises the
// server. An empty list leaves nothing of the window visible, unlike ClearShape.
void SetShape(QWidget& window, const std::vector<ShapeRun>& shown) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  std::vector<xcb_rectangle_t> rectangles;
  rectangles.reserve(shown.size());
  for (const ShapeRun& run : shown) {
    rectangles.push_back({static_cast<std::int16_t>(run.X), static_cast<std::int16_t>(run.Y),
                          static_cast<std::uint16_t>(run.Length), 1});
  }
  xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                       XCB_CLIP_ORDERING_YX_BANDED, static_cast<xcb_window_t>(window.winId()), 0, 0,
                       static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
  xcb_flush(connection);
}

void ClearShape(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  // A mask of XCB_NONE removes the shape, which gives the window its full rectangle back.
  xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                 static_cast<xcb_window_t>(window.winId()), 0, 0, XCB_NONE);
  xcb_flush(connection);
}

}  // namespace gui::qt
