#pragma once

#include <cstdint>
#include <memory>

#include "gui/Component.h"
#include "gui/Peers.h"

namespace gui {

class TApplication;

// Ticks at start + k x Interval on a clock that keeps counting through suspend, so ticks do
// not drift however long it runs. Deadlines passed while the machine slept come as ticks one
// after another. Setting Enabled or Interval to the value it has changes nothing; enabling,
// or a new interval, starts a fresh full period.
class TTimer : public TComponent, private TimerEvents {
 public:
  TTimer(TComponent* owner, TApplication& application);

  [[nodiscard]] const char* ClassName() const override { return "TTimer"; }
  void ApplyProperty(const FormDescriptionProperty& property) override;

  [[nodiscard]] bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  [[nodiscard]] std::uint32_t Interval() const { return interval; }
  void SetInterval(std::uint32_t milliseconds);

  TNotifyEvent OnTimer;
  void SetOnTimer(TNotifyEvent handler);

 private:
  void Wake() override;
  void Restart();

  std::unique_ptr<TimerPeer> peer;
  bool enabled = true;
  std::uint32_t interval = 1000;
  bool running = false;
  std::int64_t deadline = 0;
};

}  // namespace gui
