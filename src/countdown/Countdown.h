#pragma once

// The countdown: the time left, its text, and the operations that set, start, tick and
// restart it. It knows of the window only the few operations declared in CountdownWindow.

#include <cstdint>
#include <string>

#include "countdown/CountdownWindow.h"

namespace countdown {

struct TCountdownState {
  double RemainingSeconds = 0;  // always 60 x MinuteCount
  std::int32_t MinuteCount = 0;
  std::int32_t StartMinutes = 0;  // what Reset returns to
};

// The one process-wide countdown, zero at start.
extern TCountdownState CountdownState;

constexpr std::uint32_t MinuteMs = 60000;

// " 0:05", "10:00", "100:00": hours space-padded to two places, minutes zero-padded.
std::string TimeText(double seconds);
// "Murvik T:" directly followed by the time text.
std::string CaptionText(const std::string& timeText);

// Writes the time to the label, then the label's text to the caption.
void ShowTime(CountdownWindow& window);

void Tick(CountdownWindow& window);
void Expire(CountdownWindow& window);
void StepUp(CountdownWindow& window);
void StepDown(CountdownWindow& window);
void ReleaseStep(CountdownWindow& window);
void RestartCountdown(CountdownWindow& window);

}  // namespace countdown
