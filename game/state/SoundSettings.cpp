/*
 * Supplies the mixer with two predicates that read the preferences when called, so a changed
 * setting needs no further call here.
 */
#include "game/state/SoundSettings.h"

#include "engine/audio/AudioMixer.h"
#include "engine/prefs/Prefs.h"
#include "game/state/PreferenceKeys.h"

namespace {

// The hasKey() test is needed because a plain read of a missing key yields 0, which would count as
// off.
bool onUnlessOff(const char* key) {
  return !engine::Prefs::hasKey(key) || engine::Prefs::getInt(key) != 0;
}

// Exists for its initialiser, which runs install() during static initialisation.
const bool installed = [] {
  SoundSettings::install();
  return true;
}();

}  // namespace

bool SoundSettings::effectsOn() {
  return onUnlessOff(PreferenceKeys::PlaySounds);
}
bool SoundSettings::musicOn() {
  return onUnlessOff(PreferenceKeys::PlayMusics);
}

void SoundSettings::install() {
  engine::AudioMixer::setGroupGate(engine::AudioGroup::Effects, &SoundSettings::effectsOn);
  engine::AudioMixer::setGroupGate(engine::AudioGroup::Music, &SoundSettings::musicOn);
}
