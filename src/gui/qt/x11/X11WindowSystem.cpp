#include "gui/qt/x11/X11WindowSystem.h"

#include <xcb/shape.h>
#include <xcb/xcbext.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gui/qt/session/SeeThroughCover.h"
#include "gui/qt/x11/ClientAreaKeeper.h"
#include "gui/qt/x11/CompositorWatch.h"
#include "gui/qt/x11/ShapeLiftedForFrameChange.h"
#include "gui/qt/x11/WindowManagerWatch.h"
#include "gui/qt/x11/Xcb.h"

namespace gui::qt {
namespace {

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Whether the X server is the XWayland of a Wayland session, whose compositor draws each window
// there by its alpha channel, as the server itself tells: by its own extension (XWayland 23.1
// and later) or by the names it gives its outputs (XWAYLAND0, ...), which the toolkit reads as
// its screens' names. A WAYLAND_DISPLAY left in the environment tells nothing of the server in
// DISPLAY.
bool OnXWayland(xcb_connection_t* connection) {
  static xcb_extension_t xwayland{"XWAYLAND", 0};
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xwayland);
  if (extension != nullptr && extension->present != 0) return true;
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(), [](const QScreen* screen) {
    return screen->name().startsWith(QLatin1String("XWAYLAND"));
  });
}

// Whether the window was made with an alpha channel (a visual 32 bits deep), which the server
// offers where it has such a visual.
bool HasAlpha(xcb_connection_t* connection, QWidget& window) {
  const XcbReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(
          connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window.winId())),
          nullptr),
      &std::free);
  return geometry && geometry->depth == 32;
}

// Sets one of the window's shapes to the rectangles, or to the whole window.
void SetShape(xcb_connection_t* connection, QWidget& window, xcb_shape_kind_t kind,
              const std::vector<xcb_rectangle_t>* rectangles) {
  const auto id = static_cast<xcb_window_t>(window.winId());
  if (rectangles == nullptr) {
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_NONE);
  } else {
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                         static_cast<std::uint32_t>(rectangles->size()), rectangles->data());
  }
}

// Adds or removes one _NET_WM_STATE atom on a mapped top-level window through the window
// manager, as the EWMH asks.
void SetNetWmState(xcb_connection_t* connection, QWidget& window, const char* stateAtom,
                   bool enabled) {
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
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

// The X11 side for one window; what it keeps for the window lives and goes with it.
class X11WindowSystem : public WindowSystem {
 public:
  X11WindowSystem(QWidget& window, Followers followers);

  void DemandAttention(bool enabled) override;
  void SeeThrough(QRgb key) override;
  void SeeThroughOff() override;
  void SetFlagsInPlace(Qt::WindowFlags flags, const std::function<void()>& moved) override;
  bool KeepsAbove() override;

 private:
  QWidget& window;
  xcb_connection_t* connection;
  SeeThroughCover cover;
  // Both on the toolkit's connection; none without one.
  std::unique_ptr<WindowManagerWatch> windowManager;
  std::unique_ptr<CompositorWatch> compositor;
  // The last frame change's, until the next one.
  std::unique_ptr<ClientAreaKeeper> keeper;
  // The frame's size around the window, as the window manager last told it, so that a frame
  // coming back is known by the size it had before it went.
  QMargins lastFrame;
};

// Every X11 window gets an alpha channel (the cover's), so that see-through can be done by it
// whenever a compositing manager runs, also one that starts after the window was made (the
// visual is chosen once, when the window is made). Without a compositing manager the server
// shows the colours alone, which the window paints opaque. A window manager that takes over
// asks the window for the above state again, in case the one before took it away on leaving.
X11WindowSystem::X11WindowSystem(QWidget& owner, Followers followers)
    : window(owner), connection(Connection()), cover(owner) {
  if (connection == nullptr) return;
  auto keepsAboveChanged = [this, changed = std::move(followers.keepsAboveChanged)] {
    if (window.isVisible() && window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
        KeepsAbove()) {
      SetNetWmState(connection, window, "_NET_WM_STATE_ABOVE", true);
    }
    changed();
  };
  windowManager = std::make_unique<WindowManagerWatch>(*connection, std::move(keepsAboveChanged));
  compositor = std::make_unique<CompositorWatch>(*connection, std::move(followers.seeThroughStale));
}

void X11WindowSystem::SetFlagsInPlace(Qt::WindowFlags flags, const std::function<void()>& moved) {
  QWindow* handle = window.windowHandle();
  if (!handle->frameMargins().isNull()) lastFrame = handle->frameMargins();
  // A change of the frame is asked of the window without its see-through shape.
  std::optional<ShapeLiftedForFrameChange> unshaped;
  if (connection != nullptr && (handle->flags() ^ flags).testFlag(Qt::FramelessWindowHint)) {
    unshaped.emplace(connection, static_cast<xcb_window_t>(window.winId()));
  }
  if (handle->windowState() != Qt::WindowNoState) {
    handle->setFlags(flags);
    return;
  }
  // A change that comes before the window manager's answer to the one before keeps the place
  // that one kept.
  QRect clientArea = handle->geometry();
  if (keeper && keeper->Keeping()) clientArea = keeper->Wanted();
  keeper.reset();
  handle->setFlags(flags);
  handle->setGeometry(clientArea);
  keeper = std::make_unique<ClientAreaKeeper>(*handle, clientArea, lastFrame, moved);
}

// The window manager watch keeps the answer, so asking costs the server nothing.
bool X11WindowSystem::KeepsAbove() { return windowManager && windowManager->KeepsAbove(); }

void X11WindowSystem::DemandAttention(bool enabled) {
  if (connection != nullptr) {
    SetNetWmState(connection, window, "_NET_WM_STATE_DEMANDS_ATTENTION", enabled);
  }
}

// The key pixels are drawn with alpha 0 where the window has an alpha channel. Where a
// compositing manager draws the screen, that alone shows the desktop there, and the input shape
// lets clicks fall through: the window keeps its whole bounding shape, since a window manager
// that cuts its frame to a cut client (marco, xfwm4) has its compositor shade the cut parts
// with the frame's shadow, and marco shows such a cut only once the frame changes. Without one
// (and on XWayland, whose compositor KWin draws a cut window's picture whole) the bounding shape
// keeps every pixel that is not the key, one rectangle per run in a row, so the see-through
// parts follow the digits exactly at any scale, and clicks there fall through.
void X11WindowSystem::SeeThrough(QRgb key) {
  if (connection == nullptr) return;
  if (compositor) compositor->Start();
  const bool alpha = HasAlpha(connection, window);
  const QImage rendered = alpha ? cover.Cover(key) : RenderInDevicePixels(window);
  key |= 0xFF000000U;
  std::vector<xcb_rectangle_t> rectangles;
  for (int row = 0; row < rendered.height(); ++row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(rendered.constScanLine(row));
    int column = 0;
    while (column < rendered.width()) {
      while (column < rendered.width() && (pixels[column] | 0xFF000000U) == key) ++column;
      const int first = column;
      while (column < rendered.width() && (pixels[column] | 0xFF000000U) != key) ++column;
      if (column > first) {
        rectangles.push_back({static_cast<std::int16_t>(first), static_cast<std::int16_t>(row),
                              static_cast<std::uint16_t>(column - first), 1});
      }
    }
  }
  const bool byAlpha = alpha && !OnXWayland(connection) && CompositingManagerRuns(*connection);
  SetShape(connection, window, XCB_SHAPE_SK_BOUNDING, byAlpha ? nullptr : &rectangles);
  SetShape(connection, window, XCB_SHAPE_SK_INPUT, byAlpha ? &rectangles : nullptr);
  xcb_flush(connection);
}

void X11WindowSystem::SeeThroughOff() {
  cover.Remove();
  if (connection == nullptr) return;
  SetShape(connection, window, XCB_SHAPE_SK_BOUNDING, nullptr);
  SetShape(connection, window, XCB_SHAPE_SK_INPUT, nullptr);
  xcb_flush(connection);
}

}  // namespace

std::unique_ptr<WindowSystem> MakeX11WindowSystem(QWidget& window,
                                                  WindowSystem::Followers followers) {
  return std::make_unique<X11WindowSystem>(window, std::move(followers));
}

}  // namespace gui::qt
