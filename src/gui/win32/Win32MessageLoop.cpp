#include "gui/win32/Win32MessageLoop.h"

namespace gui::win32 {
namespace {

// One user-interface thread, so one pending exception at most matters: the first.
std::exception_ptr pendingException;

}  // namespace

void RunMessageLoop() {
  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (pendingException) std::rethrow_exception(std::exchange(pendingException, nullptr));
}

void EndMessageLoop() { PostQuitMessage(0); }

void DeferException(std::exception_ptr exception) {
  if (!pendingException) pendingException = std::move(exception);
  EndMessageLoop();
}

}  // namespace gui::win32
