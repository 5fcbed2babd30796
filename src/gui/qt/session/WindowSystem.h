#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace gui::qt {

// What the clock asks of the session's window system beyond what Qt does the same everywhere:
// the attention request, see-through black, a frame change with the digits in place, and
// whether a window can stay above others. One implementation per Qt platform (X11, Wayland, and
// none for platforms without windows such as offscreen).
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The window system of the platform the application runs on.
  static WindowSystem& Current();
  // Stands in for it until called again with nullptr: for tests of the backend.
  static void Replace(WindowSystem* standIn);

  // Prepares a top-level window before it is first shown.
  virtual void Prepare(QWidget& window) = 0;
  // Asks that the window draws the user's attention, or stops asking.
  virtual void DemandAttention(QWidget& window, bool enabled) = 0;
  // Shows the window with every pixel of the key colour left out, at the screen's full
  // resolution: the desktop shows there and clicks fall through to what lies below.
  virtual void SeeThrough(QWidget& window, QRgb key) = 0;
  // The whole window shown again.
  virtual void SeeThroughOff(QWidget& window) = 0;
  // Calls redo, for as long as the window lives, whenever see-through must be done anew to show
  // as asked (a compositing manager started or stopped).
  virtual void FollowSeeThrough(QWidget& /*window*/, const std::function<void()>& /*redo*/) {}
  // Gives a shown window other flags (frame, stay on top) at once, with its client area where
  // it was, as far as the window system lets a client place itself. moved is called if the
  // client area is seen to move on screen in answer (under a pointer that stayed).
  virtual void SetFlagsInPlace(QWidget& window, Qt::WindowFlags flags,
                               const std::function<void()>& moved) = 0;
  // Whether the window stays above others when its flags ask for it.
  virtual bool KeepsAbove(QWidget& window) = 0;
  // Calls changed, for as long as the window lives, whenever KeepsAbove may answer otherwise
  // than before (a window manager started, gone or replaced).
  virtual void FollowKeepsAbove(QWidget& /*window*/, const std::function<void()>& /*changed*/) {}
};

// The window and its children as they are drawn on screen, in device pixels.
QImage RenderInDevicePixels(QWidget& window);

}  // namespace gui::qt
