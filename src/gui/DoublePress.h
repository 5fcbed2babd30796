#pragma once

#include <cstdint>

#include "gui/Types.h"

namespace gui {

// Which press is the second of a double click. The platform's own rule asks for two presses
// close in time and in place; where the first click changed the frame and the window system
// answered by moving the client area under the pointer, the second press lands elsewhere in
// the window although the pointer stayed, so there it counts by its time alone. Only a move
// seen after a press opens that way, once: where the frame changes with the client area left
// alone, two quick clicks at two places stay two clicks.
class DoublePressRule {
 public:
  enum class Kind {
    Single,
    Double,
    // The platform's double-click report of a press already taken as a double click by time.
    Reported,
  };

  // A press of the button at the time (ms, the platform's event clock); platformDouble: the
  // platform reports it as a double click's second press.
  Kind Press(TMouseButton button, std::uint64_t timeMs, std::uint64_t intervalMs,
             bool platformDouble);
  // The client area moved on screen after a frame change, under a pointer that did not move.
  void WindowMoved() { movedSincePress = true; }

 private:
  bool hadPress = false;
  TMouseButton lastButton = TMouseButton::mbLeft;
  std::uint64_t lastTimeMs = 0;
  bool lastWasDouble = false;
  bool movedSincePress = false;
};

}  // namespace gui
