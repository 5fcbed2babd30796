/*
 * Drives the countdown functions directly against a recording window and compares the order of its
 * log entries, its counters and the shared CountdownState with exact expected values. A step up or
 * down stops the timer and sets a new time, the release starts it, each tick takes off one minute,
 * and the tick that reaches zero raises the alarm. Minutes pass by calling Tick, so no test waits
 * for a clock.
 */
#include <gtest/gtest.h>

#include <limits>

#include "countdown/Countdown.h"
#include "support/RecordingWindow.h"

namespace {

using countdown::CountdownState;

class Countdown : public ::testing::Test {
 protected:
  // CountdownState is global and outlives the fixture, so it is zeroed on both sides of a test;
  // otherwise one test's start time would leak into the next.
  void SetUp() override { CountdownState = {}; }
  void TearDown() override { CountdownState = {}; }

  // Imitates a held key: the repeats come first and a single release ends them. A key other than
  // Prior or Next steps nothing but still reaches the release.
  void Press(gui::Word key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      if (key == gui::vk::Prior) countdown::StepUp(window);
      if (key == gui::vk::Next) countdown::StepDown(window);
    }
    countdown::ReleaseStep(window);
  }

  // The seconds are a double compared exactly. That works because whole minutes times 60 have no
  // fraction, and even the largest count used here stays far below the point where a double loses
  // integers.
  void ExpectState(double seconds, std::int32_t minutes, std::int32_t start) const {
    EXPECT_EQ(CountdownState.RemainingSeconds, seconds);
    EXPECT_EQ(CountdownState.MinuteCount, minutes);
    EXPECT_EQ(CountdownState.StartMinutes, start);
  }

  RecordingWindow window;
};

TEST_F(Countdown, StepUpHaltsClearsTheAlarmAndShowsTheNewTime) {
  countdown::StepUp(window);
  // The label pads the hours to two places, hence the second blank in "label  0:01"; the caption
  // does not. The timer goes off first, before the new time is shown.
  EXPECT_EQ(window.Log,
            (std::vector<std::string>{"timer off", "colour " + std::to_string(gui::clWindowText),
                                      "flash 0/0/0", "label  0:01", "caption Murvik T: 0:01"}));
  ExpectState(60, 1, 1);
  EXPECT_EQ(window.Flashes[0].Window, window.FormHandle());
  EXPECT_EQ(window.Flashes[0].Size, sizeof(gui::FlashRequest));
}

TEST_F(Countdown, OnePressAndReleaseCountsToTheAlarm) {
  Press(gui::vk::Prior);
  EXPECT_TRUE(window.TimerEnabled);
  EXPECT_EQ(window.TimerInterval, 60000U);
  window.Log.clear();

  countdown::Tick(window);
  // The time is written once for the tick and again after the digits turn red. The timer stops
  // only after the sound has been requested.
  EXPECT_EQ(window.Log,
            (std::vector<std::string>{"label  0:00", "caption Murvik T: 0:00",
                                      "colour " + std::to_string(gui::clRed), "label  0:00",
                                      "sound alarm", "timer off", "flash 7/60/500"}));
  ASSERT_EQ(window.Sounds.size(), 1U);
  EXPECT_EQ(window.Sounds[0].Module, window.ModuleInstance());
  EXPECT_EQ(window.Sounds[0].Flags, 0x00040005U);
  // The start stays at 1 when the count runs out; a later reset needs it to restore the time.
  ExpectState(0, 0, 1);
}

TEST_F(Countdown, ATickWithTimeLeftKeepsThePeriodAndRepaints) {
  Press(gui::vk::Prior, 3);
  const int restarts = window.TimerRestarts;
  window.Log.clear();
  countdown::Tick(window);
  EXPECT_EQ(window.Log, (std::vector<std::string>{"label  0:02", "caption Murvik T: 0:02",
                                                  "interval 60000", "repaint"}));
  // The log shows the interval being written again, yet the restart count is unchanged: writing
  // the same interval must not begin a new period, or the ticks would drift.
  EXPECT_EQ(window.TimerRestarts, restarts);
  EXPECT_TRUE(window.TimerEnabled);
}

TEST_F(Countdown, PageDownAtZeroStaysAtZeroAndTheReleaseStillStartsTheTimer) {
  Press(gui::vk::Next);
  ExpectState(0, 0, 0);
  EXPECT_EQ(window.Label, " 0:00");
  EXPECT_TRUE(window.TimerEnabled);

  // A tick from zero goes below zero for a moment; the caption never shows it.
  countdown::Tick(window);
  EXPECT_EQ(window.Caption, "Murvik T: 0:00");
  EXPECT_EQ(window.Label, " 0:00");
  EXPECT_EQ(window.DigitColor, gui::clRed);
  EXPECT_FALSE(window.TimerEnabled);
  ExpectState(0, 0, 0);
  // Looks at every logged text, since a negative time shown briefly would be gone from the final
  // label and caption.
  for (const auto& entry : window.Log) EXPECT_EQ(entry.find('-'), std::string::npos) << entry;
}

TEST_F(Countdown, ResetAfterAnAlarmRestoresTheLastTimeInBlackAndStartsAFreshMinute) {
  Press(gui::vk::Prior, 2);
  countdown::Tick(window);
  countdown::Tick(window);
  ASSERT_EQ(window.DigitColor, gui::clRed);
  const int restarts = window.TimerRestarts;
  window.Log.clear();

  countdown::RestartCountdown(window);
  // A reset paints the digits in colour 0, where a step uses clWindowText. Its stop request has
  // flags 0 but keeps 60/500, unlike the 0/0/0 of a step.
  EXPECT_EQ(window.Log,
            (std::vector<std::string>{"label  0:02", "colour 0", "caption Murvik T: 0:02",
                                      "flash 0/60/500", "interval 60000", "timer on"}));
  // The alarm had switched the timer off, so switching it on begins one full period; the interval
  // write before it adds no second restart.
  EXPECT_EQ(window.TimerRestarts, restarts + 1);
  ExpectState(120, 2, 2);
}

TEST_F(Countdown, ResetWhileRunningJumpsBackWithoutMovingTheNextTick) {
  Press(gui::vk::Prior, 5);
  countdown::Tick(window);
  countdown::Tick(window);
  const int restarts = window.TimerRestarts;
  // The count goes from 3 back to 5 while the timer keeps its phase, so the first minute after
  // this reset can be shorter than a full one.
  countdown::RestartCountdown(window);
  EXPECT_EQ(window.TimerRestarts, restarts);  // neither setting changed anything
  ExpectState(300, 5, 5);
  EXPECT_EQ(window.Caption, "Murvik T: 0:05");
}

TEST_F(Countdown, APageKeyDuringTheAlarmStopsItAndCountsFromZero) {
  Press(gui::vk::Prior);
  countdown::Tick(window);
  window.Flashes.clear();

  countdown::StepUp(window);
  EXPECT_EQ(window.DigitColor, gui::clWindowText);
  ASSERT_EQ(window.Flashes.size(), 1U);
  EXPECT_EQ(window.Flashes[0].Flags, 0U);
  EXPECT_FALSE(window.TimerEnabled);
  ExpectState(60, 1, 1);

  // The first step goes from 1 to 0 and the second is held at 0.
  countdown::StepDown(window);
  countdown::StepDown(window);
  ExpectState(0, 0, 0);
}

TEST_F(Countdown, StepsKeepSecondsAndMinutesTogetherAndStartFollowsTheCount) {
  Press(gui::vk::Prior, 600);
  EXPECT_EQ(window.Label, "10:00");
  countdown::StepDown(window);
  EXPECT_EQ(window.Caption, "Murvik T: 9:59");
  ExpectState(599 * 60, 599, 599);
  // Ticks lower the count alone: 599 - 100 = 499, with the start still at 599 until a step or a
  // release moves it.
  for (int i = 0; i < 100; ++i) countdown::Tick(window);
  ExpectState(499 * 60, 499, 599);
  countdown::ReleaseStep(window);  // a release takes the running count as the new start
  ExpectState(499 * 60, 499, 499);
}

TEST_F(Countdown, StepUpHoldsAtTheLargestCountInsteadOfOverflowing) {
  constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
  // Begins one below the limit, so the first step reaches it and the second has to hold. The cast
  // comes before the multiplication because the product does not fit in 32 bits.
  CountdownState = {static_cast<double>(Largest - 1) * 60, Largest - 1, Largest - 1};
  countdown::StepUp(window);
  countdown::StepUp(window);
  ExpectState(static_cast<double>(Largest) * 60, Largest, Largest);
  // 2147483647 minutes is 35791394 hours of 60 minutes with 7 left over.
  EXPECT_EQ(window.Label, "35791394:07");
  countdown::StepDown(window);
  EXPECT_EQ(CountdownState.MinuteCount, Largest - 1);
}

// The four states follow from the timer, the held key and the digit colour.
TEST_F(Countdown, MovesThroughIdleSettingRunningAndExpired) {
  enum class State { Idle, Setting, Running, Expired };
  bool keyHeld = false;
  // The order of the checks matters: a held key wins over the timer, and the colour decides only
  // once the timer is off. The key is tracked by the test itself.
  const auto state = [&] {
    if (keyHeld) return State::Setting;
    if (window.TimerEnabled) return State::Running;
    return window.DigitColor == gui::clRed ? State::Expired : State::Idle;
  };
  EXPECT_EQ(state(), State::Idle);
  keyHeld = true;
  countdown::StepUp(window);
  countdown::StepUp(window);
  EXPECT_EQ(state(), State::Setting);
  EXPECT_FALSE(window.TimerEnabled);
  keyHeld = false;
  countdown::ReleaseStep(window);
  EXPECT_EQ(state(), State::Running);
  // Two steps up gave two minutes, so the first tick leaves one and the second expires.
  countdown::Tick(window);
  EXPECT_EQ(state(), State::Running);
  countdown::Tick(window);
  EXPECT_EQ(state(), State::Expired);
  countdown::RestartCountdown(window);
  EXPECT_EQ(state(), State::Running);
  keyHeld = true;
  countdown::StepDown(window);
  EXPECT_EQ(state(), State::Setting);
}

}  // namespace
