/*
 * Keeps the stored music setting, the two buttons and the muting of a source in step. start()
 * brings the buttons and the source into line with the stored value; after that MusicOn() and
 * MusicOff() each change all three together.
 */
#include "game/state/SoundController.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/state/PreferenceKeys.h"

using engine::Prefs;

SKYWAY_REGISTER(SoundController)
    .method("MusicOn", &SoundController::MusicOn)
    .method("MusicOff", &SoundController::MusicOff);

namespace {
void show(const engine::Ref<engine::GameObject>& object, bool visible) {
  if (object) object->setActive(visible);
}
}  // namespace

void SoundController::describe(engine::Fields& f) {
  f("Audios", Audios)("mysource", mysource)("on", on)("off", off);
}

void SoundController::start() {
  // On the first start music is forced on, even over a value already stored; later starts find the
  // marker and keep the player's choice.
  if (Prefs::getInt(PreferenceKeys::Initialized) == 0) {
    Prefs::setInt(PreferenceKeys::Initialized, 1);
    Prefs::setInt(PreferenceKeys::PlayMusics, 1);
  }
  const bool musicOn = Prefs::getInt(PreferenceKeys::PlayMusics) != 0;
  show(on, !musicOn);
  show(off, musicOn);
  // At start the source on this object is the one muted, not `mysource`.
  if (auto* source = getComponent<engine::AudioSource>()) source->setMute(!musicOn);
}

void SoundController::MusicOn() {
  show(on, false);
  show(off, true);
  if (mysource) mysource->setMute(false);
  // The music gate in SoundSettings reads this key too.
  Prefs::setInt(PreferenceKeys::PlayMusics, 1);
}

void SoundController::MusicOff() {
  show(on, true);
  show(off, false);
  if (mysource) mysource->setMute(true);
  Prefs::setInt(PreferenceKeys::PlayMusics, 0);
  engine::Log::info(" Off Function Occured");
}
