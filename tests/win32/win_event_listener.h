// What the two accessibility clients under Wine (msaa_listener.cpp, reader_rules.cpp) share: a
// COM apartment, every event from other processes hooked out of context, "ready" once they
// come, and the message loop that hands them in; which window is a Murvik form; names as UTF-8.

#ifndef MURVIK_TESTS_WIN32_WIN_EVENT_LISTENER_H
#define MURVIK_TESTS_WIN32_WIN_EVENT_LISTENER_H

#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <string>

inline bool IsMurvikForm(HWND window) {
  char name[64] = {};
  return window != nullptr && GetClassNameA(window, name, sizeof name) > 0 &&
         std::string(name) == "MurvikForm";
}

inline std::string Utf8(BSTR text) {
  const int length = static_cast<int>(SysStringLen(text));
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
  return result;
}

// Returns the client's exit status; program names it in its messages.
inline int ListenToWinEvents(const char* program, WINEVENTPROC onEvent) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::fprintf(stderr, "%s: cannot enter a COM apartment\n", program);
    return 1;
  }
  const HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, onEvent, 0, 0,
                                             WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  if (hook == nullptr) {
    std::fprintf(stderr, "%s: SetWinEventHook failed (error %lu)\n", program, GetLastError());
    CoUninitialize();
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  UnhookWinEvent(hook);
  CoUninitialize();
  return 0;
}

#endif  // MURVIK_TESTS_WIN32_WIN_EVENT_LISTENER_H
