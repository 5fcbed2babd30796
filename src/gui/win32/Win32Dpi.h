#pragma once

namespace gui::win32 {

// Forms are laid out at 96 pixels per inch; these turn design pixels into the screen's and
// back, rounding as the form's own scaling does.
int ScreenPixelsPerInch();
int ToDevice(int designPixels, int pixelsPerInch);
int ToDesign(int devicePixels, int pixelsPerInch);

}  // namespace gui::win32
