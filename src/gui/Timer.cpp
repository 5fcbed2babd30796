#include "gui/Timer.h"

#include "gui/Application.h"
#include "gui/FormDescription.h"

namespace gui {

TTimer::TTimer(TComponent* owner, TApplication& application)
    : TComponent(owner), peer(application.Platform().CreateTimer(*this)) {}

void TTimer::ApplyProperty(const FormDescriptionProperty& property) {
  const std::string& name = property.Name;
  if (name == "Enabled") {
    SetEnabled(property.AsBool());
  } else if (name == "Interval") {
    const std::int64_t value = property.AsInteger();
    if (value < 0 || value > 0xFFFFFFFF)
      property.Fail("Interval " + std::to_string(value) + " is out of range");
    SetInterval(static_cast<std::uint32_t>(value));
  } else if (name == "OnTimer") {
    SetOnTimer(property.AsNotifyEvent());
  } else {
    TComponent::ApplyProperty(property);
  }
}

void TTimer::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  Restart();
}

void TTimer::SetInterval(std::uint32_t milliseconds) {
  if (interval == milliseconds) return;
  interval = milliseconds;
  Restart();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  OnTimer = std::move(handler);
  Restart();
}

void TTimer::Restart() {
  const bool shouldRun = enabled && interval != 0 && OnTimer;
  if (!shouldRun) {
    if (running) peer->Cancel();
    running = false;
    return;
  }
  running = true;
  deadline = peer->NowMs() + interval;
  peer->WakeAt(deadline);
}

void TTimer::Wake() {
  if (!running) return;
  if (peer->NowMs() < deadline) {  // woken early: keep waiting for the same deadline
    peer->WakeAt(deadline);
    return;
  }
  // The next deadline is counted from this one, not from now, so ticks never drift; one
  // already passed (after a suspend) wakes again at once, giving one tick per message.
  deadline += interval;
  peer->WakeAt(deadline);
  if (OnTimer) OnTimer(this);
}

}  // namespace gui
