/*
 * Lets the countdown drive the digits, caption, timer, flash and sound through pure virtual calls,
 * without knowing the form class.
 */
#pragma once

#include <cstdint>
#include <string>

#include "gui/PlatformRequests.h"
#include "gui/Types.h"

namespace countdown {

// What the countdown asks of the main window, and nothing more.
class CountdownWindow {
 public:
  virtual void SetLabelText(const std::string& text) = 0;
  // ShowTime builds the caption from this right after SetLabelText, so it must give the text last
  // set.
  [[nodiscard]] virtual std::string LabelText() const = 0;
  virtual void SetFormCaption(const std::string& caption) = 0;
  virtual void SetDigitColor(gui::TColor color) = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;
  virtual void SetTimerInterval(std::uint32_t milliseconds) = 0;
  virtual void RepaintForm() = 0;
  [[nodiscard]] virtual gui::HWND FormHandle() const = 0;
  [[nodiscard]] virtual gui::HINSTANCE ModuleInstance() const = 0;
  virtual void FlashWindowEx(const gui::FlashRequest& request) = 0;
  virtual void PlaySoundA(const gui::SoundRequest& request) = 0;

 protected:
  // Protected, so that nobody can delete the window through this interface.
  ~CountdownWindow() = default;
};

}  // namespace countdown
