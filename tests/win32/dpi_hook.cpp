// Loaded into Murvik's process by dpi_change.exe's hook on its thread (dpi_hook.h): there the
// DPI change is sent as Windows sends it, within the process, so WM_GETDPISCALEDSIZE and
// WM_DPICHANGED carry pointers to a SIZE and a RECT of this thread, and what it finds goes back
// through the exchange.

#define MURVIK_DPI_HOOK_DLL
#include "dpi_hook.h"

namespace {

using dpi_hook::Exchange;

bool Fail(Exchange& exchange, const char* what) {
  std::snprintf(exchange.failure, sizeof exchange.failure, "%s (error %lu)", what, GetLastError());
  return false;
}

bool Differs(Exchange& exchange, const char* what, long got, long wanted) {
  std::snprintf(exchange.failure, sizeof exchange.failure, "%s is %ld, not %ld", what, got, wanted);
  return false;
}

// The size asked for at the new DPI must be the frame around exactly the client area wanted;
// the rectangle then suggested is moved and a few pixels too large, as a system that scaled
// the old size would suggest, and the window must take its place and keep its exact size.
bool Change(HWND window, Exchange& exchange) {
  const int dpi = exchange.dpi;
  const SIZE client = exchange.client;
  RECT rect{};
  GetWindowRect(window, &rect);
  SIZE size{rect.right - rect.left, rect.bottom - rect.top};
  if (SendMessageA(window, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dpi),
                   reinterpret_cast<LPARAM>(&size)) == 0) {
    return Fail(exchange, "Murvik left its size at the new DPI to the system");
  }
  RECT frame{0, 0, client.cx, client.cy};
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
  if (AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi)) == FALSE) {
    return Fail(exchange, "no frame at that DPI");
  }
  if (size.cx != frame.right - frame.left) {
    return Differs(exchange, "the width given for WM_GETDPISCALEDSIZE", size.cx,
                   frame.right - frame.left);
  }
  if (size.cy != frame.bottom - frame.top) {
    return Differs(exchange, "the height given for WM_GETDPISCALEDSIZE", size.cy,
                   frame.bottom - frame.top);
  }
  constexpr int TooLarge = 9;
  OffsetRect(&rect, exchange.moved.x, exchange.moved.y);
  rect.right = rect.left + size.cx + TooLarge;
  rect.bottom = rect.top + size.cy + TooLarge;
  exchange.suggested = rect;

  // The window handles the message and repaints before SendMessage returns.
  LARGE_INTEGER frequency{};
  LARGE_INTEGER start{};
  LARGE_INTEGER end{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  SendMessageA(window, WM_DPICHANGED, static_cast<WPARAM>(MAKELONG(dpi, dpi)),
               reinterpret_cast<LPARAM>(&rect));
  QueryPerformanceCounter(&end);
  exchange.microseconds = (end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
  RECT now{};
  GetWindowRect(window, &now);
  const RECT& wanted = exchange.suggested;
  if (now.left != wanted.left)
    return Differs(exchange, "the window's left edge", now.left, wanted.left);
  if (now.top != wanted.top) return Differs(exchange, "the window's top edge", now.top, wanted.top);
  RECT inside{};
  GetClientRect(window, &inside);
  if (inside.right != client.cx)
    return Differs(exchange, "the client width", inside.right, client.cx);
  if (inside.bottom != client.cy) {
    return Differs(exchange, "the client height", inside.bottom, client.cy);
  }
  return true;
}

void Answer(HWND window, DWORD helper) {
  const auto names = dpi_hook::NamesFor(helper);
  const dpi_hook::UniqueHandle mapping(OpenFileMappingA(FILE_MAP_WRITE, FALSE, names.exchange));
  const dpi_hook::UniqueHandle done(OpenEventA(EVENT_MODIFY_STATE, FALSE, names.done));
  // Without them the helper has gone, and nobody waits for an answer.
  if (!mapping || !done) return;
  const dpi_hook::UniqueView view(
      MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(Exchange)));
  if (view) {
    auto& exchange = *static_cast<Exchange*>(view.get());
    exchange.answered = TRUE;
    Change(window, exchange);
  }
  SetEvent(done.get());
}

}  // namespace

extern "C" LRESULT CALLBACK MurvikDpiHook(int code, WPARAM removed, LPARAM message) {
  static const UINT change = RegisterWindowMessageA(dpi_hook::MessageName);
  auto* posted = reinterpret_cast<MSG*>(message);
  // Only once, as the message leaves the queue: a look with PM_NOREMOVE hooks it too.
  if (code == HC_ACTION && removed == PM_REMOVE && change != 0 && posted->message == change) {
    const auto helper = static_cast<DWORD>(posted->wParam);
    // Murvik's window procedure gets nothing of it.
    posted->message = WM_NULL;
    Answer(posted->hwnd, helper);
  }
  return CallNextHookEx(nullptr, code, removed, message);
}
