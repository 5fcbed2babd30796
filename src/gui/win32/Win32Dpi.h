#pragma once

namespace gui::win32 {

// Forms are laid out at 96 pixels per inch; this turns design pixels into the screen's,
// rounding as the form's own scaling does.
int ScreenPixelsPerInch();
int ToDevice(int designPixels, int pixelsPerInch);

}  // namespace gui::win32
