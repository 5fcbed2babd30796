#pragma once

#include <windows.h>

#include "gui/win32/Win32MessageLoop.h"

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

// The window procedure of each of our window classes: a message goes to the object the window
// was created for, Owner::Dispatch(window, message, wParam, lParam), which hands what it does
// not handle to DefWindowProcA; an exception from it waits for the message loop. Messages that
// come before WM_NCCREATE have no owner yet.
template <class Owner>
LRESULT CALLBACK WindowProcedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Owner* owner = WindowOwner<Owner>(window, message, lParam);
  if (owner == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return Guarded([&] { return owner->Dispatch(window, message, wParam, lParam); });
}

}  // namespace gui::win32
