#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "gui/win32/Win32Handles.h"

namespace gui::win32 {

// A hint over one rectangle of a window's client area, made when the pointer first comes
// over it (the common controls load then). Each carriage return in the text starts a new
// line. Its width and font follow the owner's DPI.
class Tooltip {
 public:
  Tooltip(::HWND owner, int pixelsPerInch);

  void SetText(const std::string& text, bool show);
  void Place(const RECT& area);
  void SetPixelsPerInch(int pixelsPerInch);
  // The pointer moved in the owner's client area (the message as the owner got it).
  void MouseMoved(const MSG& move);

 private:
  [[nodiscard]] TOOLINFOA Info();
  void Create();
  void ApplyPixelsPerInch();

  ::HWND owner;
  int pixelsPerInch;
  // Declared first, so it outlasts the window that uses it.
  UniqueFont font;
  UniqueWindow window;
  std::string text;
  bool shown = false;
  RECT area{};
};

// The tooltip breaks lines at "\r\n"; a lone "\r" or "\n" becomes that.
std::string TooltipLines(const std::string& hint);

}  // namespace gui::win32
