#pragma once

#include <cstdint>

#include "gui/Types.h"

namespace gui {

// Which press is the second of a double click. The platform's own rule asks for two presses
// close in time and in place; where the first click changed the frame and the window system
// answered by moving the client area under the pointer, the second press lands elsewhere in
// the window although the pointer stayed, and the platform takes it for a new click. Here it
// counts all the same when it comes within the interval at the same place on the screen, the
// window's move seen or not yet (a quick second press may come before the window manager's
// move), or by its time alone once a move was seen after the press before (where the platform
// knows no screen places). Where the frame changes with the client area left alone, two quick
// clicks at two places stay two clicks.
class DoublePressRule {
 public:
  struct Facts {
    TMouseButton Button = TMouseButton::mbLeft;
    std::uint64_t TimeMs = 0;     // the platform's event clock
    TPoint ScreenAt;              // where on the screen
    bool PlatformDouble = false;  // the platform reports it as a double click's second press
  };
  struct Limits {
    std::uint64_t IntervalMs = 0;
    int DistancePx = 0;  // how far apart on the screen two presses of a double click may be
  };

  enum class Kind {
    Single,
    Double,
    // The platform's double-click report of a press already taken as a double click by time.
    Reported,
  };

  Kind Press(const Facts& press, const Limits& limits);
  // The client area moved on screen after a frame change, under a pointer that did not move.
  void WindowMoved() { movedSincePress = true; }

 private:
  bool hadPress = false;
  Facts last;
  bool lastWasDouble = false;
  bool movedSincePress = false;
};

}  // namespace gui
