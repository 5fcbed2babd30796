#pragma once

#include <windows.h>

namespace gui::win32 {

// Registers a window class of this module the first time it is asked for; later calls find
// it registered. Throws Exception when the system refuses.
void RegisterWindowClass(const char* name, WNDPROC procedure, UINT style, HICON icon);

// The object a window was created for (the lpParam of CreateWindowEx), kept in the window's
// user data from WM_NCCREATE on.
template <class Owner>
Owner* WindowOwner(::HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return owner;
  }
  return reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace gui::win32
