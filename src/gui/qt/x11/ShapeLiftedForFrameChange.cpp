/*
 * Saves a window's bounding shape and removes it on construction, then sets the saved rectangles
 * again on destruction. Construction waits for the server's answers; a window without a shape, or
 * a failed query, leaves both ends without effect.
 */
#include "gui/qt/x11/ShapeLiftedForFrameChange.h"

#include <xcb/shape.h>

#include "gui/qt/x11/Xcb.h"

namespace gui::qt {

ShapeLiftedForFrameChange::ShapeLiftedForFrameChange(xcb_connection_t* connection,
                                                     xcb_window_t window)
    : connection(connection), window(window) {
  const XcbReply<xcb_shape_query_extents_reply_t> extents(
      xcb_shape_query_extents_reply(connection, xcb_shape_query_extents(connection, window),
                                    nullptr),
      &std::free);
  if (!extents || extents->bounding_shaped == 0) return;
  const XcbReply<xcb_shape_get_rectangles_reply_t> shape(
      xcb_shape_get_rectangles_reply(
          connection, xcb_shape_get_rectangles(connection, window, XCB_SHAPE_SK_BOUNDING), nullptr),
      &std::free);
  if (!shape) return;
  const xcb_rectangle_t* first = xcb_shape_get_rectangles_rectangles(shape.get());
  // Copied because the rectangles lie inside the reply, which is freed on return.
  rectangles.assign(first, first + xcb_shape_get_rectangles_rectangles_length(shape.get()));
  ordering = shape->ordering;
  // Requests on one connection keep their order, so this precedes later ones even without a flush.
  xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
  lifted = true;
}

ShapeLiftedForFrameChange::~ShapeLiftedForFrameChange() {
  // Tests the flag, not the list: a shape of no rectangles is restored too.
  if (!lifted) return;
  xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, ordering, window, 0, 0,
                       static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
  xcb_flush(connection);
}

}  // namespace gui::qt
