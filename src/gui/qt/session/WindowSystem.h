#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

namespace gui::qt {

// What the clock asks of the session's window system for its window, beyond what Qt does the
// same everywhere: the attention request, see-through black, a frame change with the digits in
// place, and whether the window can stay above others. One object per top-level window, made
// with it before it is first shown and gone with it, owning what the window system keeps for
// the window (its watches, the see-through cover, the frame's last size). One implementation
// per Qt platform (X11, Wayland, and none for platforms without windows such as offscreen).
class WindowSystem {
 public:
  // What the window hears of, for as long as it lives.
  struct Followers {
    // KeepsAbove may answer otherwise than before (a window manager started, gone or replaced).
    std::function<void()> keepsAboveChanged;
    // See-through must be done anew to show as asked (a compositing manager started or stopped).
    std::function<void()> seeThroughStale;
  };

  WindowSystem() = default;
  virtual ~WindowSystem() = default;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
  WindowSystem(WindowSystem&&) = delete;
  WindowSystem& operator=(WindowSystem&&) = delete;

  // The window system of the platform the application runs on, for the window, which it
  // prepares (before the window is first shown). Must be destroyed before the window.
  static std::unique_ptr<WindowSystem> For(QWidget& window, Followers followers);
  // Stands in for every window's own until called again with nullptr: for tests of the backend.
  static void Replace(WindowSystem* standIn);
  // The stand-in while there is one, else the window's own.
  static WindowSystem& StandInOr(WindowSystem& own);

  // Asks that the window draws the user's attention, or stops asking.
  virtual void DemandAttention(bool enabled) = 0;
  // Shows the window with every pixel of the key colour left out, at the screen's full
  // resolution: the desktop shows there and clicks fall through to what lies below.
  virtual void SeeThrough(QRgb key) = 0;
  // The whole window shown again.
  virtual void SeeThroughOff() = 0;
  // Gives the shown window other flags (frame, stay on top) at once, with its client area where
  // it was, as far as the window system lets a client place itself. moved is called if the
  // client area is seen to move on screen in answer (under a pointer that stayed).
  virtual void SetFlagsInPlace(Qt::WindowFlags flags, const std::function<void()>& moved) = 0;
  // Whether the window stays above others when its flags ask for it.
  virtual bool KeepsAbove() = 0;
};

// The window and its children as they are drawn on screen, in device pixels.
QImage RenderInDevicePixels(QWidget& window);

}  // namespace gui::qt
