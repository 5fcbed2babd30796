#include "gui/DoublePress.h"

namespace gui {

DoublePressRule::Kind DoublePressRule::Press(TMouseButton button, std::uint64_t timeMs,
                                             std::uint64_t intervalMs, bool platformDouble) {
  if (platformDouble && hadPress && lastWasDouble && button == lastButton && timeMs == lastTimeMs) {
    return Kind::Reported;
  }
  const bool byTime = hadPress && movedSincePress && !lastWasDouble && button == lastButton &&
                      timeMs >= lastTimeMs && timeMs - lastTimeMs < intervalMs;
  const bool doublePress = platformDouble || byTime;
  hadPress = true;
  lastButton = button;
  lastTimeMs = timeMs;
  lastWasDouble = doublePress;
  movedSincePress = false;
  return doublePress ? Kind::Double : Kind::Single;
}

}  // namespace gui
