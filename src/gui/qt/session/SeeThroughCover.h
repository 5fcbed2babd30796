#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

namespace gui::qt {

// See-through by alpha: the window gets an alpha channel, and a cover over it paints every
// pixel of the key colour with alpha 0, so a compositor that blends windows by their alpha
// shows the desktop there. Used by native Wayland windows, and by X11 windows: on XWayland,
// which the Wayland compositor draws by their alpha too (KWin draws an X Shape's cut parts
// black, not see-through), and where a compositing manager draws the screen.
class SeeThroughCover {
 public:
  // Gives the window an alpha channel with its own background painted opaque; made before the
  // window is created, and destroyed before it.
  explicit SeeThroughCover(QWidget& window);
  ~SeeThroughCover();
  SeeThroughCover(const SeeThroughCover&) = delete;
  SeeThroughCover& operator=(const SeeThroughCover&) = delete;
  SeeThroughCover(SeeThroughCover&&) = delete;
  SeeThroughCover& operator=(SeeThroughCover&&) = delete;

  // Covers every key pixel of the window with alpha 0, over what the window and its children
  // draw now, and returns that drawing (without the cover) in device pixels.
  QImage Cover(QRgb key);
  // The whole window drawn again.
  void Remove();

 private:
  class Background;
  class Picture;

  QWidget& window;
  std::unique_ptr<Background> background;
  std::unique_ptr<Picture> picture;  // a child of the window, made when first needed
};

}  // namespace gui::qt
