#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "gui/win32/Win32Handles.h"

namespace gui::win32 {

// A hint over one rectangle of a window's client area, made when first needed. Each
// carriage return in the text starts a new line.
class Tooltip {
 public:
  explicit Tooltip(::HWND owner);

  void SetText(const std::string& text, bool shown);
  void Place(const RECT& area);

 private:
  [[nodiscard]] TOOLINFOA Info();
  void Create();

  ::HWND owner;
  UniqueWindow window;
  std::string text;
  RECT area{};
};

// The tooltip breaks lines at "\r\n"; a lone "\r" or "\n" becomes that.
std::string TooltipLines(const std::string& hint);

}  // namespace gui::win32
