#pragma once

// Stands in for the main window: keeps what the countdown set and a log of every call in
// order, so a test can check both the end state and the sequence.

#include <cstdint>
#include <string>
#include <vector>

#include "countdown/CountdownWindow.h"

class RecordingWindow : public countdown::CountdownWindow {
 public:
  std::string Label = " 0:00";
  std::string Caption = "Murvik";
  gui::TColor DigitColor = gui::clWindowText;
  bool TimerEnabled = false;
  std::uint32_t TimerInterval = 60000;
  int TimerRestarts = 0;  // fresh periods started: enabling, or a new interval while enabled
  std::vector<gui::FlashRequest> Flashes;
  std::vector<gui::SoundRequest> Sounds;
  std::vector<std::string> Log;

  void SetLabelText(const std::string& text) override {
    Label = text;
    Log.push_back("label " + text);
  }
  [[nodiscard]] std::string LabelText() const override { return Label; }
  void SetFormCaption(const std::string& caption) override {
    Caption = caption;
    Log.push_back("caption " + caption);
  }
  void SetDigitColor(gui::TColor color) override {
    DigitColor = color;
    Log.push_back("colour " + std::to_string(color));
  }
  void SetTimerEnabled(bool enabled) override {
    if (enabled && !TimerEnabled) ++TimerRestarts;
    TimerEnabled = enabled;
    Log.push_back(enabled ? "timer on" : "timer off");
  }
  void SetTimerInterval(std::uint32_t milliseconds) override {
    if (milliseconds != TimerInterval && TimerEnabled) ++TimerRestarts;
    TimerInterval = milliseconds;
    Log.push_back("interval " + std::to_string(milliseconds));
  }
  void RepaintForm() override { Log.push_back("repaint"); }
  [[nodiscard]] gui::HWND FormHandle() const override { return const_cast<RecordingWindow*>(this); }
  [[nodiscard]] gui::HINSTANCE ModuleInstance() const override { return &module; }
  void FlashWindowEx(const gui::FlashRequest& request) override {
    Flashes.push_back(request);
    Log.push_back("flash " + std::to_string(request.Flags) + "/" + std::to_string(request.Count) +
                  "/" + std::to_string(request.Timeout));
  }
  void PlaySoundA(const gui::SoundRequest& request) override {
    Sounds.push_back(request);
    Log.push_back(std::string("sound ") + request.Name);
  }

 private:
  mutable int module = 0;
};
