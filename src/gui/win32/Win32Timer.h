#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "gui/Peers.h"
#include "gui/win32/Win32Handles.h"

namespace gui::win32 {

class Win32TimerPeer;

// A hidden top-level window that receives the timers' WM_TIMER messages and the power
// broadcasts (a message-only window would not get those), shared by every timer.
class TimerHost {
 public:
  TimerHost();
  ~TimerHost();
  TimerHost(const TimerHost&) = delete;
  TimerHost& operator=(const TimerHost&) = delete;
  TimerHost(TimerHost&&) = delete;
  TimerHost& operator=(TimerHost&&) = delete;

  [[nodiscard]] ::HWND Window() const { return window.get(); }
  void Add(Win32TimerPeer& timer);
  void Remove(Win32TimerPeer& timer);
  // A message of the window, from the window procedure.
  LRESULT Dispatch(::HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void TimerFired(UINT_PTR id);
  void Resumed();

  std::vector<Win32TimerPeer*> timers;
  UniqueWindow window;
};

// Wakes at a deadline of GetTickCount64, which keeps counting while the machine sleeps.
// SetTimer only waits a span of time, so the span is worked out again at every arming, and
// after a resume, when the span that was waiting may not have counted the sleep.
class Win32TimerPeer : public TimerPeer {
 public:
  Win32TimerPeer(TimerHost& host, TimerEvents& events);
  ~Win32TimerPeer() override;
  Win32TimerPeer(const Win32TimerPeer&) = delete;
  Win32TimerPeer& operator=(const Win32TimerPeer&) = delete;
  Win32TimerPeer(Win32TimerPeer&&) = delete;
  Win32TimerPeer& operator=(Win32TimerPeer&&) = delete;

  [[nodiscard]] std::int64_t NowMs() const override;
  void WakeAt(std::int64_t deadlineMs) override;
  void Cancel() override;

  [[nodiscard]] UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }
  // From the host: the system timer went off, or the machine woke up.
  void Fired();
  void Resumed();

 private:
  void Disarm();
  void Arm();

  TimerHost& host;
  TimerEvents& events;
  std::int64_t deadline = 0;
  bool armed = false;
};

}  // namespace gui::win32
