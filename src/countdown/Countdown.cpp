#include "countdown/Countdown.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace countdown {

TCountdownState CountdownState;

namespace {

constexpr double SecondsPerMinute = 60;

void StopFlashing(CountdownWindow& window, std::uint32_t count, std::uint32_t timeout) {
  window.FlashWindowEx(
      {sizeof(gui::FlashRequest), window.FormHandle(), gui::FLASHW_STOP, count, timeout});
}

// The common start of both Page keys: halt the countdown while the key is held and clear an
// alarm.
void BeginStep(CountdownWindow& window) {
  window.SetTimerEnabled(false);
  window.SetDigitColor(gui::clWindowText);
  StopFlashing(window, 0, 0);
}

}  // namespace

std::string TimeText(double seconds) {
  // The seconds are a whole number of minutes; dividing the whole minutes as integers keeps
  // every minute, however many hours.
  const auto minutesTotal = static_cast<std::int64_t>(std::trunc(seconds / SecondsPerMinute));
  const std::int64_t hours = minutesTotal / 60;
  const std::int64_t minutes = minutesTotal - hours * 60;
  std::string text;
  if (hours < 10) text += ' ';
  text += std::to_string(hours);
  text += ':';
  if (minutes < 10) text += '0';
  text += std::to_string(minutes);
  return text;
}

std::string CaptionText(const std::string& timeText) { return "Murvik T:" + timeText; }

void ShowTime(CountdownWindow& window) {
  // A tick from zero dips below zero for a moment before the alarm zeroes the time; the
  // display never shows a negative time.
  window.SetLabelText(TimeText(std::max(CountdownState.RemainingSeconds, 0.0)));
  window.SetFormCaption(CaptionText(window.LabelText()));
}

void Tick(CountdownWindow& window) {
  CountdownState.RemainingSeconds -= SecondsPerMinute;
  CountdownState.MinuteCount -= 1;
  ShowTime(window);
  if (!(CountdownState.RemainingSeconds > 0)) {
    Expire(window);
    return;
  }
  window.SetTimerInterval(MinuteMs);
  window.RepaintForm();
}

void Expire(CountdownWindow& window) {
  window.SetDigitColor(gui::clRed);
  window.SetLabelText(" 0:00");
  window.PlaySoundA({"alarm", window.ModuleInstance(), gui::SND_RESOURCE | gui::SND_ASYNC});
  CountdownState.MinuteCount = 0;
  CountdownState.RemainingSeconds = 0;
  window.SetTimerEnabled(false);
  window.FlashWindowEx({sizeof(gui::FlashRequest), window.FormHandle(),
                        gui::FLASHW_ALL | gui::FLASHW_TIMER, 60, 500});
}

void StepUp(CountdownWindow& window) {
  BeginStep(window);
  // The count has no limit of its own; at the largest count it holds rather than overflow.
  if (CountdownState.MinuteCount < std::numeric_limits<std::int32_t>::max()) {
    CountdownState.MinuteCount += 1;
    CountdownState.RemainingSeconds += SecondsPerMinute;
  }
  CountdownState.StartMinutes = CountdownState.MinuteCount;
  ShowTime(window);
}

void StepDown(CountdownWindow& window) {
  BeginStep(window);
  CountdownState.MinuteCount -= 1;
  CountdownState.StartMinutes = CountdownState.MinuteCount;
  CountdownState.RemainingSeconds -= SecondsPerMinute;
  if (CountdownState.RemainingSeconds < 0) {
    CountdownState.RemainingSeconds = 0;
    CountdownState.MinuteCount = 0;
    CountdownState.StartMinutes = 0;
  }
  ShowTime(window);
}

void ReleaseStep(CountdownWindow& window) {
  window.SetTimerInterval(MinuteMs);
  window.SetTimerEnabled(true);
  CountdownState.StartMinutes = CountdownState.MinuteCount;
}

void RestartCountdown(CountdownWindow& window) {
  CountdownState.MinuteCount = CountdownState.StartMinutes;
  CountdownState.RemainingSeconds = CountdownState.StartMinutes * SecondsPerMinute;
  window.SetLabelText(TimeText(CountdownState.RemainingSeconds));
  window.SetDigitColor(gui::clBlack);
  window.SetFormCaption(CaptionText(window.LabelText()));
  StopFlashing(window, 60, 500);
  window.SetTimerInterval(MinuteMs);
  window.SetTimerEnabled(true);
}

}  // namespace countdown
