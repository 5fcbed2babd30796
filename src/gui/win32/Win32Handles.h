#pragma once

// Owners for the Win32 handles the backend creates, so each is released exactly once.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace gui::win32 {

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

struct MenuDeleter {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

struct WindowDeleter {
  void operator()(::HWND window) const { DestroyWindow(window); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<::HWND>, WindowDeleter>;

struct MemoryDcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
using UniqueMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

// A window's device context between GetDC and ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(::HWND window) : owner(window), dc(GetDC(window)) {}
  ~WindowDc() { ReleaseDC(owner, dc); }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  WindowDc(WindowDc&&) = delete;
  WindowDc& operator=(WindowDc&&) = delete;

  [[nodiscard]] HDC Get() const { return dc; }

 private:
  ::HWND owner;
  HDC dc;
};

// An object selected into a device context for one scope; the previous one goes back after.
class SelectedObject {
 public:
  SelectedObject(HDC target, HGDIOBJ object) : dc(target), previous(SelectObject(target, object)) {}
  ~SelectedObject() { SelectObject(dc, previous); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  SelectedObject(SelectedObject&&) = delete;
  SelectedObject& operator=(SelectedObject&&) = delete;

 private:
  HDC dc;
  HGDIOBJ previous;
};

}  // namespace gui::win32
