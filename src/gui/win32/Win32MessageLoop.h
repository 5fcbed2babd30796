#pragma once

#include <windows.h>

#include <exception>
#include <utility>

namespace gui::win32 {

// Runs until EndMessageLoop. An exception caught in a window procedure ends the loop and is
// thrown again from here, to the program entry that shows it.
void RunMessageLoop();
void EndMessageLoop();

// C++ exceptions must not unwind through the system's frames between DispatchMessage and a
// window procedure, so each procedure hands them over here.
void DeferException(std::exception_ptr exception);

template <class Body>
LRESULT Guarded(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    DeferException(std::current_exception());
    return 0;
  }
}

}  // namespace gui::win32
