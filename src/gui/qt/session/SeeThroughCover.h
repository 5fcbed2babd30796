#pragma once

#include <QImage>
#include <QWidget>

namespace gui::qt {

// See-through by alpha: the window gets an alpha channel, and a cover over it paints every
// pixel of the key colour with alpha 0, so a compositor that blends windows by their alpha
// shows the desktop there. Used by native Wayland windows, and by X11 windows: on XWayland,
// which the Wayland compositor draws by their alpha too (KWin draws an X Shape's cut parts
// black, not see-through), and where a compositing manager draws the screen.

// Gives the window an alpha channel with its own background painted opaque; only before the
// window is created.
void PrepareAlpha(QWidget& window);

// Covers every key pixel of the window with alpha 0, over what the window and its children
// draw now, and returns that drawing (without the cover) in device pixels.
QImage CoverKeyPixels(QWidget& window, QRgb key);

// The whole window drawn again.
void RemoveKeyCover(QWidget& window);

}  // namespace gui::qt
