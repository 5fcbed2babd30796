/*
 * Looks for the sound module in two folders, loads it on the first request and lends out the
 * player its factory makes.
 */
#include "gui/qt/QtSound.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace gui::qt {

void SoundModule::Load() {
  if (tried) return;
  // Set before the attempt, so that a failure is final too: later calls neither search again nor
  // print again.
  tried = true;
  const QString folder = QCoreApplication::applicationDirPath();
  QStringList failures;
  for (const QString& candidate :
       {folder + "/murvik-sound", folder + "/../lib/murvik/plugins/murvik-sound"}) {
    library.setFileName(candidate);
    if (!library.load()) {
      failures << library.errorString();
      continue;
    }
    auto* make =
        reinterpret_cast<MurvikMakeSoundPlayer*>(library.resolve("murvik_make_sound_player"));
    if (make == nullptr) {
      failures << library.errorString();
      continue;
    }
    make(player);
    if (player) return;
  }
  std::fprintf(stderr, "murvik: no sound: %s\n", qPrintable(failures.join("; ")));
}

SoundPlayer* SoundModule::Player() {
  Load();
  return player.get();
}

}  // namespace gui::qt
