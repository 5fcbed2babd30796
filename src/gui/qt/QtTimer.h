#pragma once

#include <QSocketNotifier>
#include <memory>

#include "gui/Peers.h"

namespace gui::qt {

// A wake-up at an absolute time of CLOCK_BOOTTIME, which keeps counting while the machine
// is suspended; the kernel wakes the message loop through a file descriptor, so nothing polls.
class QtTimerPeer : public TimerPeer {
 public:
  explicit QtTimerPeer(TimerEvents& events);
  ~QtTimerPeer() override;
  QtTimerPeer(const QtTimerPeer&) = delete;
  QtTimerPeer& operator=(const QtTimerPeer&) = delete;
  QtTimerPeer(QtTimerPeer&&) = delete;
  QtTimerPeer& operator=(QtTimerPeer&&) = delete;

  [[nodiscard]] std::int64_t NowMs() const override;
  void WakeAt(std::int64_t deadlineMs) override;
  void Cancel() override;

 private:
  void Expired();

  TimerEvents& events;
  int descriptor = -1;
  std::unique_ptr<QSocketNotifier> notifier;
};

}  // namespace gui::qt
