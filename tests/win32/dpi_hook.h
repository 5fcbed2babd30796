// What dpi_change.exe and dpi_hook.dll share: the hook procedure, the message that starts the
// change on Murvik's thread, and the exchange both map by name. Each process maps the exchange
// itself, so neither reads or writes the other's memory: that also holds where the processes
// are emulated and another process's addresses cannot be reached.

#ifndef MURVIK_TESTS_WIN32_DPI_HOOK_H
#define MURVIK_TESTS_WIN32_DPI_HOOK_H

#include <windows.h>

#include <cstdio>
#include <memory>
#include <type_traits>

#ifdef MURVIK_DPI_HOOK_DLL
#define MURVIK_DPI_HOOK_API __declspec(dllexport)
#else
#define MURVIK_DPI_HOOK_API __declspec(dllimport)
#endif

// A WH_GETMESSAGE hook for Murvik's thread: on the change message it makes the change there.
extern "C" MURVIK_DPI_HOOK_API LRESULT CALLBACK MurvikDpiHook(int code, WPARAM removed,
                                                              LPARAM message);

namespace dpi_hook {

// Posted to Murvik's window; its wParam is the helper's process id, which names the exchange.
constexpr char MessageName[] = "MurvikDpiChange";

// Mapped zeroed; the helper fills in the question before it posts the message.
struct Exchange {
  int dpi;
  SIZE client;
  POINT moved;
  // Set by Murvik's thread once it has the exchange; then what differs (empty when nothing),
  // the rectangle suggested and the microseconds WM_DPICHANGED took.
  BOOL answered;
  char failure[256];
  RECT suggested;
  long long microseconds;
};

struct Names {
  char exchange[64];
  char done[64];
};

inline Names NamesFor(DWORD helper) {
  Names names{};
  std::snprintf(names.exchange, sizeof names.exchange, "MurvikDpiChange.%lu", helper);
  std::snprintf(names.done, sizeof names.done, "MurvikDpiChange.%lu.done", helper);
  return names;
}

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

struct ViewUnmapper {
  void operator()(void* view) const { UnmapViewOfFile(view); }
};
using UniqueView = std::unique_ptr<void, ViewUnmapper>;

}  // namespace dpi_hook

#endif  // MURVIK_TESTS_WIN32_DPI_HOOK_H
