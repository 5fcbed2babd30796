#include "gui/win32/Win32Dpi.h"

#include <windows.h>

#include "gui/Units.h"
#include "gui/win32/Win32Handles.h"

namespace gui::win32 {

int ScreenPixelsPerInch() {
  const WindowDc screen(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen.Get(), LOGPIXELSY);
  return pixelsPerInch > 0 ? pixelsPerInch : DesignPixelsPerInch;
}

int ToDevice(int designPixels, int pixelsPerInch) {
  return gui::MulDiv(designPixels, pixelsPerInch, DesignPixelsPerInch);
}

}  // namespace gui::win32
