#include "gui/win32/Win32Tooltip.h"

#include <utility>

#include <windowsx.h>

#include "gui/win32/Win32Dpi.h"
#include "gui/win32/Win32SystemLibrary.h"

namespace gui::win32 {
namespace {

// Wide enough for the longest hint line, in design pixels; any width at all switches on line
// breaks.
constexpr int MaximumTipWidth = 600;

}  // namespace

std::string TooltipLines(const std::string& hint) {
  std::string lines;
  lines.reserve(hint.size() + 8);
  for (std::size_t index = 0; index < hint.size(); ++index) {
    const char c = hint[index];
    if (c == '\r' || c == '\n') {
      lines += "\r\n";
      if (c == '\r' && index + 1 < hint.size() && hint[index + 1] == '\n') ++index;
    } else {
      lines += c;
    }
  }
  return lines;
}

Tooltip::Tooltip(::HWND ownerWindow, int ownerPixelsPerInch)
    : owner(ownerWindow), pixelsPerInch(ownerPixelsPerInch) {}

TOOLINFOA Tooltip::Info() {
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = owner;
  info.uId = 1;
  info.rect = area;
  info.hinst = GetModuleHandleA(nullptr);
  info.lpszText = text.data();
  return info;
}

void Tooltip::Create() {
  static const auto initialize =
      CommonControlsLibrary().Find<decltype(&InitCommonControlsEx)>("InitCommonControlsEx");
  if (initialize == nullptr) return;
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_WIN95_CLASSES;
  if (initialize(&controls) == FALSE) return;
  // Not owned by the form: Wine moves a form's owned topmost popups along when the form
  // itself is made topmost, and the form then loses its own topmost state. The tooltip is
  // topmost on its own and goes with this object.
  window.reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr));
  if (!window) return;  // a missing hint is no reason to stop the program
  ApplyPixelsPerInch();
  TOOLINFOA info = Info();
  SendMessageA(window.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltip::SetText(const std::string& hint, bool show) {
  text = TooltipLines(hint);
  shown = show;
  if (!window) return;
  TOOLINFOA info = Info();
  SendMessageA(window.get(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageA(window.get(), TTM_ACTIVATE, shown && !text.empty() ? TRUE : FALSE, 0);
}

void Tooltip::MouseMoved(const MSG& move) {
  if (!window) {
    const POINT point{GET_X_LPARAM(move.lParam), GET_Y_LPARAM(move.lParam)};
    if (!shown || text.empty() || PtInRect(&area, point) == FALSE) return;
    Create();
    if (!window) return;
    // From here on the tooltip watches the owner's messages itself; this first move starts
    // its wait.
    SendMessageA(window.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
  }
}

void Tooltip::Place(const RECT& newArea) {
  area = newArea;
  if (!window) return;
  TOOLINFOA info = Info();
  SendMessageA(window.get(), TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltip::SetPixelsPerInch(int newPixelsPerInch) {
  pixelsPerInch = newPixelsPerInch;
  if (window) ApplyPixelsPerInch();
}

void Tooltip::ApplyPixelsPerInch() {
  SendMessageA(window.get(), TTM_SETMAXTIPWIDTH, 0, ToDevice(MaximumTipWidth, pixelsPerInch));
  UniqueFont newFont(CreateTooltipFont(pixelsPerInch));
  // Without a font of its own the tooltip keeps the system's, at the system's DPI.
  if (!newFont) return;
  SendMessageA(window.get(), WM_SETFONT, reinterpret_cast<WPARAM>(newFont.get()), FALSE);
  font = std::move(newFont);
}

}  // namespace gui::win32
