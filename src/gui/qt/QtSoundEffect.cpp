// The sound module (murvik-sound.so): Qt Multimedia's sound effect behind SoundPlayer.

#include <QSoundEffect>
#include <QUrl>

#include "gui/qt/QtSound.h"

namespace gui::qt {
namespace {

class SoundEffectPlayer : public SoundPlayer {
 public:
  void Play(const QString& url) override {
    // One effect, made when first needed, so an idle clock keeps no audio stream open.
    if (!effect) effect = std::make_unique<QSoundEffect>();
    effect->stop();
    effect->setSource(QUrl(url));
    effect->setLoopCount(1);
    effect->play();
  }

 private:
  std::unique_ptr<QSoundEffect> effect;
};

}  // namespace
}  // namespace gui::qt

extern "C" Q_DECL_EXPORT void murvik_make_sound_player(
    std::unique_ptr<gui::qt::SoundPlayer>& player) {
  player = std::make_unique<gui::qt::SoundEffectPlayer>();
}
