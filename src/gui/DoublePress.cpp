/*
 * Judges each press against the one before it and remembers it for the next, except a repeated
 * platform report, which changes nothing.
 */
#include "gui/DoublePress.h"

#include <cstdlib>

namespace gui {

DoublePressRule::Kind DoublePressRule::Press(const Facts& press, const Limits& limits) {
  const bool again = hadPress && press.Button == last.Button;
  if (press.PlatformDouble && again && lastWasDouble && press.TimeMs == last.TimeMs) {
    return Kind::Reported;
  }
  // The first comparison keeps the unsigned subtraction from wrapping when the clock steps back.
  const bool inTime = press.TimeMs >= last.TimeMs && press.TimeMs - last.TimeMs < limits.IntervalMs;
  const bool samePlace = std::abs(press.ScreenAt.X - last.ScreenAt.X) <= limits.DistancePx &&
                         std::abs(press.ScreenAt.Y - last.ScreenAt.Y) <= limits.DistancePx;
  // A double click cannot begin another by time: with a 500 ms interval, presses at 0, 200 and 400
  // give Single, Double, Single.
  const bool byTime = again && !lastWasDouble && inTime && (samePlace || movedSincePress);
  const bool doublePress = press.PlatformDouble || byTime;
  hadPress = true;
  last = press;
  lastWasDouble = doublePress;
  movedSincePress = false;
  return doublePress ? Kind::Double : Kind::Single;
}

}  // namespace gui
