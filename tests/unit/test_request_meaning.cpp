/*
 * Runs two tables of cases against functions that turn Win32-style request records into plain
 * answers: flash flags into an optional Attention, and a sound request into an optional resource
 * name. An empty optional means that the request is not taken up, which differs from Stop, itself
 * an answer. The Why text of a row is printed when its check fails, so it tells which row broke.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "gui/RequestMeaning.h"

namespace {

using gui::Attention;

struct FlashCase {
  const char* Why;
  std::uint32_t Size;
  std::uint32_t Flags;
  std::optional<Attention> Expected;
};

TEST(RequestMeaning, FlashFlagsBecomeAskOrStop) {
  constexpr std::uint32_t size = sizeof(gui::FlashRequest);
  // The caption and button bits (1 and 2) decide the answer: 0x0F & 3 is 3, which gives Ask, while
  // 0x0C & 3 is 0, which gives Stop. A wrong size outranks the flags, so size + 4 with flags 7
  // gives no answer at all.
  const FlashCase cases[] = {
      {"the alarm: caption and button until stopped", size, 7, Attention::Ask},
      {"a key or Reset: stop", size, 0, Attention::Stop},
      {"caption only", size, gui::FLASHW_CAPTION, Attention::Ask},
      {"button only, a count of flashes", size, gui::FLASHW_TRAY, Attention::Ask},
      {"until stopped with nothing to flash", size, gui::FLASHW_TIMER, Attention::Stop},
      {"until the window comes forward, nothing to flash", size, 0x0C, Attention::Stop},
      {"until the window comes forward, caption and button", size, 0x0F, Attention::Ask},
      {"a record of another layout", size + 4, 7, std::nullopt},
      {"a record without its size", 0, 0, std::nullopt},
  };
  int window = 0;
  for (const FlashCase& c : cases) {
    // The last two values are the same for all rows, so only size and flags can change the
    // outcome.
    EXPECT_EQ(gui::AttentionAsked({c.Size, &window, c.Flags, 60, 500}), c.Expected) << c.Why;
  }
}

struct SoundCase {
  const char* Why;
  const char* Name;
  bool OwnModule;
  std::uint32_t Flags;
  std::optional<std::string> Expected;
};

TEST(RequestMeaning, OnlyOwnSoundResourcesPlayedOnceWithoutWaiting) {
  constexpr std::uint32_t resource = gui::SND_RESOURCE | gui::SND_ASYNC;
  constexpr std::uint32_t loop = 0x0008;
  constexpr std::uint32_t alias = 0x00010000;
  constexpr std::uint32_t file = 0x00020000;
  const SoundCase cases[] = {
      {"the alarm as the program asks for it", "alarm", true, resource, "alarm"},
      {"the name as given; the backend matches its case", "ALARM", true, resource, "ALARM"},
      {"no default sound when it is missing", "alarm", true, resource | gui::SND_NODEFAULT,
       "alarm"},
      {"another module's resource", "alarm", false, resource, std::nullopt},
      {"no name: stopping a sound, not playing one", nullptr, true, resource, std::nullopt},
      {"a play that waits", "alarm", true, gui::SND_RESOURCE, std::nullopt},
      {"played in a loop", "alarm", true, resource | loop, std::nullopt},
      {"a sound from memory, not a resource", "alarm", true, 0x0004 | gui::SND_ASYNC, std::nullopt},
      {"a file name", "alarm.wav", true, file | gui::SND_ASYNC, std::nullopt},
      {"a system alias", "SystemAsterisk", true, alias | gui::SND_ASYNC, std::nullopt},
  };
  int own = 0;
  int other = 0;
  for (const SoundCase& c : cases) {
    // Two distinct local addresses stand for the two modules, so ownership is tested purely by
    // comparing pointers.
    const gui::SoundRequest request{c.Name, c.OwnModule ? &own : &other, c.Flags};
    EXPECT_EQ(gui::SoundResourceToPlay(request, &own), c.Expected) << c.Why;
  }
}

}  // namespace
