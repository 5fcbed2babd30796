#include "gui/win32/Win32Timer.h"

#include <algorithm>
#include <string>

#include "gui/Exception.h"
#include "gui/win32/Win32WindowClass.h"

namespace gui::win32 {
namespace {

constexpr const char* TimerHostClass = "MurvikTimerHost";

}  // namespace

TimerHost::TimerHost() {
  RegisterWindowClass(TimerHostClass, &WindowProcedure<TimerHost>, 0, nullptr);
  // Unowned and never shown: it gets broadcasts but no taskbar button.
  window.reset(CreateWindowExA(0, TimerHostClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleA(nullptr), this));
  if (!window) {
    throw Exception("cannot create the timer window (error " + std::to_string(GetLastError()) +
                    ")");
  }
}

TimerHost::~TimerHost() = default;

void TimerHost::Add(Win32TimerPeer& timer) { timers.push_back(&timer); }

void TimerHost::Remove(Win32TimerPeer& timer) { std::erase(timers, &timer); }

LRESULT TimerHost::Dispatch(::HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    TimerFired(static_cast<UINT_PTR>(wParam));
    return 0;
  }
  if (message == WM_POWERBROADCAST &&
      (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND)) {
    Resumed();
    return TRUE;
  }
  return DefWindowProcA(handle, message, wParam, lParam);
}

void TimerHost::TimerFired(UINT_PTR id) {
  // A WM_TIMER may still be queued for a timer that has gone since.
  const auto found = std::find_if(timers.begin(), timers.end(),
                                  [id](const Win32TimerPeer* timer) { return timer->Id() == id; });
  if (found == timers.end()) {
    KillTimer(window.get(), id);
    return;
  }
  (*found)->Fired();
}

void TimerHost::Resumed() {
  // Copied: a tick handler may start or stop timers.
  const std::vector<Win32TimerPeer*> current = timers;
  for (Win32TimerPeer* timer : current) {
    if (std::find(timers.begin(), timers.end(), timer) != timers.end()) timer->Resumed();
  }
}

Win32TimerPeer::Win32TimerPeer(TimerHost& timerHost, TimerEvents& timerEvents)
    : host(timerHost), events(timerEvents) {
  host.Add(*this);
}

Win32TimerPeer::~Win32TimerPeer() {
  Disarm();
  host.Remove(*this);
}

std::int64_t Win32TimerPeer::NowMs() const { return static_cast<std::int64_t>(GetTickCount64()); }

void Win32TimerPeer::WakeAt(std::int64_t deadlineMs) {
  deadline = deadlineMs;
  armed = true;
  Arm();
}

void Win32TimerPeer::Cancel() { Disarm(); }

void Win32TimerPeer::Disarm() {
  if (!armed) return;
  armed = false;
  KillTimer(host.Window(), Id());
}

void Win32TimerPeer::Arm() {
  // A deadline already passed still goes through the message loop (SetTimer's shortest
  // wait), so ticks owed after a sleep come one message at a time.
  const std::int64_t remaining =
      std::clamp<std::int64_t>(deadline - NowMs(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  if (SetTimer(host.Window(), Id(), static_cast<UINT>(remaining), nullptr) == 0) {
    throw Exception("cannot start a timer (error " + std::to_string(GetLastError()) + ")");
  }
}

void Win32TimerPeer::Fired() {
  // SetTimer repeats; this timer waits for one deadline at a time.
  KillTimer(host.Window(), Id());
  armed = false;
  events.Wake();
}

void Win32TimerPeer::Resumed() {
  if (armed) Arm();
}

}  // namespace gui::win32
