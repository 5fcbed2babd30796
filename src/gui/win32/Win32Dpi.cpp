#include "gui/win32/Win32Dpi.h"

#include <windows.h>

#include "gui/Font.h"
#include "gui/win32/Win32Handles.h"

namespace gui::win32 {

int ScreenPixelsPerInch() {
  const WindowDc screen(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen.Get(), LOGPIXELSY);
  return pixelsPerInch > 0 ? pixelsPerInch : TFont::DesignPixelsPerInch;
}

int ToDevice(int designPixels, int pixelsPerInch) {
  return gui::MulDiv(designPixels, pixelsPerInch, TFont::DesignPixelsPerInch);
}

int ToDesign(int devicePixels, int pixelsPerInch) {
  return gui::MulDiv(devicePixels, TFont::DesignPixelsPerInch, pixelsPerInch);
}

}  // namespace gui::win32
