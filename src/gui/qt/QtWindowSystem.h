#pragma once

#include <QImage>
#include <QWidget>

namespace gui::qt {

// What the clock asks of the session's window system beyond what Qt does the same everywhere:
// the attention request and see-through black. One implementation per Qt platform (X11,
// Wayland, and none for platforms without windows such as offscreen).
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The window system of the platform the application runs on.
  static WindowSystem& Current();

  // Prepares a top-level window before it is first shown.
  virtual void Prepare(QWidget& window) = 0;
  // Asks that the window draws the user's attention, or stops asking.
  virtual void DemandAttention(QWidget& window, bool enabled) = 0;
  // Shows the window with every pixel of the key colour left out, at the screen's full
  // resolution: the desktop shows there and clicks fall through to what lies below.
  virtual void SeeThrough(QWidget& window, QRgb key) = 0;
  // The whole window shown again.
  virtual void SeeThroughOff(QWidget& window) = 0;
  // Gives a shown window other flags (frame, stay on top) with its client area where it was,
  // as far as the window system lets a client place itself.
  virtual void SetFlagsInPlace(QWidget& window, Qt::WindowFlags flags) = 0;
  // The same once the double-click interval has passed: window managers and compositors move
  // the client area while the frame changes, and the second click of a double click on the
  // digits must land where the first did to make a double click.
  void SetFlagsAfterClicks(QWidget& window, Qt::WindowFlags flags);
};

// The window and its children as they are drawn on screen, in device pixels.
QImage RenderInDevicePixels(QWidget& window);

}  // namespace gui::qt
