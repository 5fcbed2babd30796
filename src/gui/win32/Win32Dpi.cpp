/*
 * Finds the DPI a window is drawn at and converts sizes, frames and the tooltip font to a given
 * DPI. The newer system calls are looked up by name and kept in statics; where one is missing or
 * fails, an older call takes over, and for a window's DPI the last resort is the screen's. The
 * result of WindowPixelsPerInch can be passed on to ToDevice, FrameAround and CreateTooltipFont.
 */
#include "gui/win32/Win32Dpi.h"

#include "gui/Units.h"
#include "gui/win32/Win32Handles.h"
#include "gui/win32/Win32SystemLibrary.h"

namespace gui::win32 {
namespace {

using GetDpiForWindowCall = UINT(WINAPI*)(::HWND);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiCall = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int EffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// A user32 function by name, or null on a system without it.
template <typename Call>
Call User32Call(const char* name) {
  // GetModuleHandleA takes no reference on the module, so there is nothing to release.
  const ::HMODULE user32 = GetModuleHandleA("user32.dll");
  if (user32 == nullptr) return nullptr;
  // Through the generic function pointer type, which any function pointer converts from.
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

}  // namespace

int ScreenPixelsPerInch() {
  const WindowDc screen(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen.Get(), LOGPIXELSY);
  return pixelsPerInch > 0 ? pixelsPerInch : DesignPixelsPerInch;
}

int WindowPixelsPerInch(::HWND window) {
  static const auto getDpiForWindow = User32Call<GetDpiForWindowCall>("GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    const UINT pixelsPerInch = getDpiForWindow(window);
    // Zero means the window handle was not valid; the screen's DPI then stands in.
    if (pixelsPerInch > 0) return static_cast<int>(pixelsPerInch);
    return ScreenPixelsPerInch();
  }
  // Windows 8.1 and 10 before version 1607: the monitor's DPI from shcore, which only these
  // load; Windows 7 has neither and one DPI for all monitors.
  static const auto getDpiForMonitor =
      ShellScalingLibrary().Find<GetDpiForMonitorCall>("GetDpiForMonitor");
  UINT x = 0;
  UINT y = 0;
  if (getDpiForMonitor != nullptr &&
      SUCCEEDED(getDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), EffectiveDpi,
                                 &x, &y)) &&
      y > 0) {
    return static_cast<int>(y);
  }
  return ScreenPixelsPerInch();
}

// At 144 pixels per inch, 10 design pixels become 10 * 144 / 96 = 15.
int ToDevice(int designPixels, int pixelsPerInch) {
  return gui::MulDiv(designPixels, pixelsPerInch, DesignPixelsPerInch);
}

RECT FrameAround(RECT client, DWORD style, DWORD exStyle, int pixelsPerInch) {
  static const auto adjustForDpi =
      User32Call<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
  RECT frame = client;
  if (adjustForDpi == nullptr ||
      adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(pixelsPerInch)) == FALSE) {
    // Starts again from the client rectangle, in case the failed call had already changed the
    // frame.
    frame = client;
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
  return frame;
}

// The caller owns the returned font and has to delete it.
HFONT CreateTooltipFont(int pixelsPerInch) {
  static const auto parametersForDpi =
      User32Call<SystemParametersInfoForDpiCall>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (parametersForDpi != nullptr &&
      parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                       static_cast<UINT>(pixelsPerInch)) != FALSE) {
    return CreateFontIndirectW(&metrics.lfStatusFont);
  }
  // The older call answers at the screen's DPI.
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) == FALSE) {
    return nullptr;
  }
  // Scales from the screen's DPI to the wanted one: a height of -12 at 96 becomes -18 at 144. The
  // sign stays, so a negative value still means character height rather than cell height.
  metrics.lfStatusFont.lfHeight =
      gui::MulDiv(metrics.lfStatusFont.lfHeight, pixelsPerInch, ScreenPixelsPerInch());
  return CreateFontIndirectW(&metrics.lfStatusFont);
}

}  // namespace gui::win32
