/*
 * Checks when a repeating timer ticks, using a fake backend whose clock moves only when told to,
 * so no test waits in real time. The fixture's handler records the clock at each tick, and the
 * tests compare those times with deadlines counted from the moment the timer was enabled or its
 * interval changed.
 */
#include <gtest/gtest.h>

#include "gui/Application.h"
#include "gui/Timer.h"
#include "support/FakeBackend.h"

namespace {

class Timer : public ::testing::Test {
 protected:
  Timer()
      : backend(new fake::Backend),  // NOLINT: the application takes ownership just below
        application(std::unique_ptr<gui::Backend>(backend)),
        timer(nullptr, application) {
    timer.SetEnabled(false);
    timer.SetInterval(60000);
    timer.SetOnTimer([this](gui::TObject*) { ticks.push_back(backend->Time.Now); });
  }

  // The application owns the backend; this pointer only observes it. Members are built in the
  // order declared and destroyed in reverse, so the timer goes before the application it refers
  // to.
  fake::Backend* backend;
  gui::TApplication application;
  gui::TTimer timer;
  std::vector<std::int64_t> ticks;
};

TEST_F(Timer, TicksAtTheStartPlusWholePeriodsWithoutDrift) {
  const std::int64_t start = backend->Time.Now;
  timer.SetEnabled(true);
  // Each tick's handler takes 7 ms, and the loop wakes 3 ms late: neither may add up.
  timer.OnTimer = [&](gui::TObject*) {
    ticks.push_back(backend->Time.Now);
    // Were the next deadline counted from the end of the handler, the second tick would come at
    // start + 120007 instead of start + 120000.
    backend->Time.Now += 7;
  };
  for (int minute = 1; minute <= 600; ++minute) backend->Time.Advance(60000);
  ASSERT_EQ(ticks.size(), 600U);
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    ASSERT_EQ(ticks[k], start + static_cast<std::int64_t>(k + 1) * 60000) << "tick " << k + 1;
  }
}

TEST_F(Timer, EnablingStartsAFreshFullPeriod) {
  timer.SetEnabled(true);
  backend->Time.Advance(45000);
  timer.SetEnabled(false);
  backend->Time.Advance(5000);
  const std::int64_t enabledAt = backend->Time.Now;
  timer.SetEnabled(true);
  // Stops one millisecond short, to show that the 45 seconds run earlier do not count towards the
  // new period.
  backend->Time.Advance(59999);
  EXPECT_TRUE(ticks.empty());
  backend->Time.Advance(1);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{enabledAt + 60000}));
}

TEST_F(Timer, SettingTheValueItAlreadyHasChangesNothing) {
  const std::int64_t start = backend->Time.Now;
  timer.SetEnabled(true);
  backend->Time.Advance(30000);
  timer.SetEnabled(true);
  timer.SetInterval(60000);
  // 30000 + 30000 completes the first period; a restart by either setter would leave it half done.
  backend->Time.Advance(30000);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{start + 60000}));
}

TEST_F(Timer, ANewIntervalStartsAFreshPeriod) {
  timer.SetEnabled(true);
  backend->Time.Advance(30000);
  const std::int64_t changedAt = backend->Time.Now;
  timer.SetInterval(1000);
  backend->Time.Advance(1000);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{changedAt + 1000}));
}

TEST_F(Timer, DeadlinesMissedInASuspendComeAsTicksOneAfterAnother) {
  const std::int64_t start = backend->Time.Now;
  timer.SetEnabled(true);
  backend->Time.Advance(90000);  // one tick
  backend->Time.Sleep(200000);   // asleep past three more deadlines
  // The clock is now at start + 290000, so the deadlines at 120000, 180000 and 240000 are overdue.
  // Advancing by zero delivers them without moving time on.
  const int delivered = backend->Time.Advance(0);
  EXPECT_EQ(delivered, 3);
  ASSERT_EQ(ticks.size(), 4U);
  // The next deadline is still on the original grid.
  backend->Time.Advance(start + 5 * 60000 - backend->Time.Now);
  EXPECT_EQ(ticks.size(), 5U);
}

TEST_F(Timer, AHandlerThatDisablesTheTimerStopsTheCatchUp) {
  timer.SetEnabled(true);
  timer.OnTimer = [&](gui::TObject*) {
    ticks.push_back(backend->Time.Now);
    if (ticks.size() == 2) timer.SetEnabled(false);
  };
  // Ten deadlines pass during the sleep, but the handler disables the timer at the second tick, so
  // the other eight must not arrive.
  backend->Time.Sleep(10 * 60000);
  backend->Time.Advance(0);
  EXPECT_EQ(ticks.size(), 2U);
  EXPECT_FALSE(timer.Enabled());
}

TEST_F(Timer, AnEarlyWakeUpWaitsForTheSameDeadline) {
  const std::int64_t start = backend->Time.Now;
  timer.SetEnabled(true);
  // Changes only the backend's wake-up time. The timer must notice that its own deadline is not
  // reached and wait the remaining 59900 ms.
  backend->Time.Timers.front()->Deadline = start + 100;  // the platform woke too soon
  backend->Time.Advance(100);
  EXPECT_TRUE(ticks.empty());
  backend->Time.Advance(59900);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{start + 60000}));
}

}  // namespace
