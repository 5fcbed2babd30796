#include "gui/qt/QtTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>
#include <QObject>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "gui/Exception.h"

namespace gui::qt {

QtTimerPeer::QtTimerPeer(TimerEvents& timerEvents)
    : events(timerEvents), descriptor(timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
  if (descriptor < 0) {
    throw Exception(std::string("cannot create a timer: ") + std::strerror(errno));
  }
  notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { Expired(); });
}

QtTimerPeer::~QtTimerPeer() {
  notifier.reset();
  ::close(descriptor);
}

std::int64_t QtTimerPeer::NowMs() const {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Armed relative to now, computed from the absolute deadline each time, so nothing adds up;
// a relative boot-time timer still counts through a suspend, and tools that scale time for
// tests (libfaketime) understand relative timers.
void QtTimerPeer::WakeAt(std::int64_t deadlineMs) {
  const std::int64_t waitMs = deadlineMs - NowMs();
  if (waitMs <= 0) {
    // A passed deadline wakes through the message queue, one wake per message. Not a timer
    // armed for a nanosecond: libfaketime scales that down to zero, which disarms it, and the
    // clock under test would stop for good whenever it fell behind.
    Cancel();
    QMetaObject::invokeMethod(
        notifier.get(), [this] { events.Wake(); }, Qt::QueuedConnection);
    return;
  }
  itimerspec spec{};
  spec.it_value.tv_sec = static_cast<time_t>(waitMs / 1000);
  spec.it_value.tv_nsec = static_cast<long>((waitMs % 1000) * 1'000'000);
  timerfd_settime(descriptor, 0, &spec, nullptr);
}

void QtTimerPeer::Cancel() {
  const itimerspec disarmed{};
  timerfd_settime(descriptor, 0, &disarmed, nullptr);
}

void QtTimerPeer::Expired() {
  std::uint64_t expirations = 0;
  if (::read(descriptor, &expirations, sizeof expirations) != sizeof expirations) return;
  events.Wake();
}

}  // namespace gui::qt
