/*
 * Checks how a count of seconds becomes the hours-and-minutes text, how the caption is built from
 * that text, and how ShowTime writes both to a window. The ShowTime tests set the global
 * CountdownState first and look at what the recording window received. Because that state outlives
 * a test, they set it themselves instead of relying on what ran before.
 */
#include <gtest/gtest.h>

#include "countdown/Countdown.h"
#include "support/RecordingWindow.h"

namespace {

struct TimeCase {
  std::int64_t Minutes;
  const char* Text;
};

TEST(TimeText, GivesHoursAndMinutesForEveryTableValue) {
  // Hours below ten get a leading space and minutes two digits, while hours have no upper width:
  // 2147483647 minutes are 35791394 hours and 7 minutes.
  const TimeCase cases[] = {
      {0, " 0:00"},
      {1, " 0:01"},
      {5, " 0:05"},
      {59, " 0:59"},
      {60, " 1:00"},
      {599, " 9:59"},
      {600, "10:00"},
      {6000, "100:00"},
      {6001, "100:01"},
      {100 * 60, "100:00"},
      {2147483647, "35791394:07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(countdown::TimeText(static_cast<double>(c.Minutes) * 60), c.Text)
        << c.Minutes << " minutes";
  }
}

TEST(TimeText, LosesNoMinuteAtAnyCount) {
  // Every whole minute up to a week, and a sweep far beyond, checked against integer maths.
  const auto expected = [](std::int64_t minutes) {
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    return std::string(hours < 10 ? " " : "") + std::to_string(hours) + ":" +
           (rest < 10 ? "0" : "") + std::to_string(rest);
  };
  for (std::int64_t minutes = 0; minutes <= 7 * 24 * 60; ++minutes) {
    ASSERT_EQ(countdown::TimeText(static_cast<double>(minutes) * 60.0), expected(minutes));
  }
  // Grows about threefold a step (1, 10, 37, 118), so few steps span the range. The 64-bit counter
  // keeps the last step, which passes the 32-bit limit, from overflowing.
  for (std::int64_t minutes = 1; minutes < 2147483647; minutes = minutes * 3 + 7) {
    ASSERT_EQ(countdown::TimeText(static_cast<double>(minutes) * 60.0), expected(minutes));
  }
}

TEST(TimeText, CaptionIsThePrefixFollowedDirectlyByTheText) {
  EXPECT_EQ(countdown::CaptionText(" 0:05"), "Murvik T: 0:05");
  EXPECT_EQ(countdown::CaptionText("10:00"), "Murvik T:10:00");
}

TEST(ShowTime, WritesTheLabelFirstAndTheCaptionFromTheLabelsText) {
  countdown::CountdownState = {599 * 60.0, 599, 599};
  RecordingWindow window;
  countdown::ShowTime(window);
  EXPECT_EQ(window.Log, (std::vector<std::string>{"label  9:59", "caption Murvik T: 9:59"}));

  // The caption is whatever the label holds after writing, not a second formatting.
  struct EchoingWindow : RecordingWindow {
    // The brackets can reach the caption only if ShowTime reads the label back.
    [[nodiscard]] std::string LabelText() const override { return "[" + Label + "]"; }
  } echoing;
  countdown::CountdownState = {600 * 60.0, 600, 600};
  countdown::ShowTime(echoing);
  EXPECT_EQ(echoing.Caption, "Murvik T:[10:00]");
  // Resets the global so that later tests do not inherit ten hours.
  countdown::CountdownState = {};
}

TEST(ShowTime, StateAtStartShowsZero) {
  countdown::CountdownState = {};
  RecordingWindow window;
  countdown::ShowTime(window);
  EXPECT_EQ(window.Label, " 0:00");
  EXPECT_EQ(window.Caption, "Murvik T: 0:00");
}

}  // namespace
