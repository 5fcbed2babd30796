#pragma once

#include <QLibrary>
#include <QString>
#include <memory>

namespace gui::qt {

// Plays a sound file once, asynchronously; a new sound stops the one before.
class SoundPlayer {
 public:
  SoundPlayer() = default;
  virtual ~SoundPlayer() = default;
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;
  SoundPlayer(SoundPlayer&&) = delete;
  SoundPlayer& operator=(SoundPlayer&&) = delete;

  virtual void Play(const QString& url) = 0;
};

// The player lives in a module of its own (murvik-sound.so beside the program, or in
// ../lib/murvik/plugins when installed): the multimedia libraries behind it are two dozen shared
// libraries, a good part of the toolkit's own start, and the first frame needs none of them.
// Load brings them in once the window is up; Player at the latest.
class SoundModule {
 public:
  void Load();
  // Null when the module cannot be loaded; the reason goes to stderr, once.
  [[nodiscard]] SoundPlayer* Player();

 private:
  QLibrary library;
  bool tried = false;
  std::unique_ptr<SoundPlayer> player;  // made by the library's code, so destroyed first
};

}  // namespace gui::qt

// What the module exports, under the C name murvik_make_sound_player: fills player with a new one.
using MurvikMakeSoundPlayer = void(std::unique_ptr<gui::qt::SoundPlayer>& player);
