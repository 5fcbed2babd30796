/*
 * Registers a window class for the program's own module, at most once per name, and throws with
 * the system's error code when registration fails.
 */
#include "gui/win32/Win32WindowClass.h"

#include <string>

#include "gui/Exception.h"

namespace gui::win32 {

void RegisterWindowClass(const char* name, WNDPROC procedure, UINT style, HICON icon) {
  const ::HINSTANCE module = GetModuleHandleA(nullptr);
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // A repeated name keeps the procedure, style and icon already registered; the new arguments are
  // ignored.
  if (GetClassInfoExA(module, name, &existing) != FALSE) return;

  // The background brush stays null, so the system does not erase these windows by itself.
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = module;
  windowClass.hIcon = icon;
  windowClass.hIconSm = icon;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  if (RegisterClassExA(&windowClass) == 0) {
    throw Exception(std::string("cannot register the window class ") + name + " (error " +
                    std::to_string(GetLastError()) + ")");
  }
}

}  // namespace gui::win32
