#pragma once

#include <windows.h>

namespace gui::win32 {

// Forms are laid out at 96 pixels per inch and drawn at their window's: a per-monitor aware
// program is told the DPI of the monitor its window is on, and gets WM_DPICHANGED when that
// changes. The calls for that came with later systems, so each is looked up when first used
// and the older call (the screen's DPI, frames at the system's DPI) stands in where missing.
int ScreenPixelsPerInch();
int WindowPixelsPerInch(::HWND window);
// Design pixels into the window's pixels, rounding as the form's own scaling does; the one
// rule for every size and place of the form.
int ToDevice(int designPixels, int pixelsPerInch);
// The outer rectangle of a window of this style whose client area is `client`, with the frame
// as wide as it is drawn at that DPI.
RECT FrameAround(RECT client, DWORD style, DWORD exStyle, int pixelsPerInch);
// The font the system gives tooltips, at that DPI; null when the system has none to tell.
HFONT CreateTooltipFont(int pixelsPerInch);

}  // namespace gui::win32
