#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace gui::qt {

// A window's bounding shape taken off while this lives and put back as it was after, so that
// what is asked of the window manager in between is asked of an unshaped window: a window
// manager may hold a shaped window's frame as it is and read a change of the frame hint only
// while the window has no shape, and read the hint again when the shape comes or goes (Xfce's
// does both). Where the window has no shape, nothing is done.
class ShapeLiftedForFrameChange {
 public:
  ShapeLiftedForFrameChange(xcb_connection_t* connection, xcb_window_t window);
  ~ShapeLiftedForFrameChange();
  ShapeLiftedForFrameChange(const ShapeLiftedForFrameChange&) = delete;
  ShapeLiftedForFrameChange& operator=(const ShapeLiftedForFrameChange&) = delete;

 private:
  xcb_connection_t* connection;
  xcb_window_t window;
  bool lifted = false;
  std::uint8_t ordering = 0;
  std::vector<xcb_rectangle_t> rectangles;
};

}  // namespace gui::qt
