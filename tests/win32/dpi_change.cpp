// Tells Murvik's window that it is now on a monitor of another DPI, as Windows does when the
// window moves there: WM_GETDPISCALEDSIZE asks for the window's size at that DPI, then
// WM_DPICHANGED gives the rectangle. Wine never sends these, and their pointers would mean
// nothing in another process, so they are sent from Murvik's own thread: this hooks that thread
// with dpi_hook.dll (WH_GETMESSAGE, for which Wine loads the DLL into Murvik's process), posts
// the change message to the window and waits for the answer, which comes back through a named
// file mapping that each process maps itself. Neither process touches the other's memory, which
// also holds where qemu's user-mode emulator runs a 32-bit Wine: there another process's
// memory is not where Wine's cross-process calls look.
//   dpi_change.exe DPI CLIENT-WIDTH CLIENT-HEIGHT DX DY
// CLIENT-* is the client area the window must have at that DPI. The size given back for
// WM_GETDPISCALEDSIZE must be the frame around exactly that; the rectangle suggested then is
// moved by DX, DY and a few pixels too large, as a system that scaled the old size would
// suggest: the window must take the place and keep its own exact size. Fails (exit 1) with
// what differs; else prints the rectangle and the microseconds from sending WM_DPICHANGED
// until the window has handled it, repainting included.

#include "dpi_hook.h"

#include <cstdlib>

namespace {

struct Unhooker {
  void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};
using UniqueHook = std::unique_ptr<std::remove_pointer_t<HHOOK>, Unhooker>;

// Emulated, Murvik's process first loads the DLL, which takes seconds there.
constexpr DWORD AnswerMilliseconds = 120000;

int Fail(const char* what) {
  std::fprintf(stderr, "dpi_change: %s (error %lu)\n", what, GetLastError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 || std::atoi(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: dpi_change DPI CLIENT-WIDTH CLIENT-HEIGHT DX DY\n");
    return 2;
  }
  HWND window = FindWindowA("MurvikForm", nullptr);
  if (window == nullptr) return Fail("no Murvik window");
  DWORD processId = 0;
  const DWORD threadId = GetWindowThreadProcessId(window, &processId);
  const dpi_hook::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process) return Fail("cannot open Murvik's process");

  const DWORD self = GetCurrentProcessId();
  const auto names = dpi_hook::NamesFor(self);
  const dpi_hook::UniqueHandle mapping(
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                         sizeof(dpi_hook::Exchange), names.exchange));
  if (!mapping) return Fail("no exchange for Murvik");
  const dpi_hook::UniqueView view(
      MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(dpi_hook::Exchange)));
  if (!view) return Fail("cannot map the exchange");
  auto& exchange = *static_cast<dpi_hook::Exchange*>(view.get());
  exchange.dpi = std::atoi(argv[1]);
  exchange.client = {std::atol(argv[2]), std::atol(argv[3])};
  exchange.moved = {std::atol(argv[4]), std::atol(argv[5])};
  const dpi_hook::UniqueHandle done(CreateEventA(nullptr, TRUE, FALSE, names.done));
  if (!done) return Fail("no event for Murvik's answer");

  const UniqueHook hook(
      SetWindowsHookExA(WH_GETMESSAGE, MurvikDpiHook, GetModuleHandleA("dpi_hook.dll"), threadId));
  if (!hook) return Fail("cannot hook Murvik's thread");
  const UINT change = RegisterWindowMessageA(dpi_hook::MessageName);
  if (change == 0 || PostMessageA(window, change, self, 0) == FALSE) {
    return Fail("cannot post the change to Murvik's window");
  }
  const HANDLE ends[] = {done.get(), process.get()};
  switch (WaitForMultipleObjects(2, ends, FALSE, AnswerMilliseconds)) {
    case WAIT_OBJECT_0: break;
    case WAIT_OBJECT_0 + 1: return Fail("Murvik ended before it answered");
    case WAIT_TIMEOUT:
      std::fprintf(stderr, "dpi_change: no answer from Murvik's thread in %lu s\n",
                   AnswerMilliseconds / 1000);
      return 1;
    default: return Fail("cannot wait for Murvik's answer");
  }
  if (exchange.answered == FALSE) {
    std::fprintf(stderr, "dpi_change: Murvik's thread could not map the exchange\n");
    return 1;
  }
  if (exchange.failure[0] != '\0') {
    std::fprintf(stderr, "dpi_change: %s\n", exchange.failure);
    return 1;
  }
  const RECT& rect = exchange.suggested;
  std::printf("rect %ld %ld %ld %ld\nmicroseconds %lld\n", rect.left, rect.top, rect.right,
              rect.bottom, exchange.microseconds);
  return 0;
}
