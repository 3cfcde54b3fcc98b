// The sound and music settings reach the mixer: effects follow "PlaySounds", music follows
// "PlayMusics", a key never written counts as on, and a change made while playing holds from
// the next frame, or from the next sound started within the same frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/state/SoundSettings.h"
#include "game/state/UIBaseScreen.h"

using engine::AudioGroup;
using engine::Prefs;

namespace {

struct SettingCase {
  int sounds;  // -1: never written
  int musics;
  bool effectsOn, musicOn;
};

class SoundSettingsFollow : public ::testing::TestWithParam<SettingCase> {
 protected:
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
  engine::AudioMixer& mixer = engine.addService<engine::AudioMixer>();
};

TEST_P(SoundSettingsFollow, TheMixerGroupsFromTheFirstFrame) {
  const SettingCase c = GetParam();
  if (c.sounds >= 0) Prefs::setInt("PlaySounds", c.sounds);
  if (c.musics >= 0) Prefs::setInt("PlayMusics", c.musics);
  EXPECT_EQ(SoundSettings::effectsOn(), c.effectsOn);
  EXPECT_EQ(SoundSettings::musicOn(), c.musicOn);
  // Nothing to set up: the game's code puts the gates in place when it is loaded.
  engine.step(0.02f);
  EXPECT_EQ(mixer.groupOn(AudioGroup::Effects), c.effectsOn);
  EXPECT_EQ(mixer.groupOn(AudioGroup::Music), c.musicOn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundSettingsFollow,
    ::testing::Values(SettingCase{-1, -1, true, true}, SettingCase{1, 1, true, true},
                      SettingCase{0, 1, false, true}, SettingCase{1, 0, true, false},
                      SettingCase{0, 0, false, false}, SettingCase{2, -1, true, true}));

TEST(SoundSettings, TheSettingsScreenSwitchesTakeHoldAtOnce) {
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
  auto& mixer = engine.addService<engine::AudioMixer>();
  auto* speaker = engine::GameObject::create("speaker")->addComponent<engine::AudioSource>();
  auto* screen = engine::GameObject::create("screen")->addComponent<UIBaseScreen>();
  auto bang = engine::AudioClip::tone(300.0f, 0.1f);
  bang->setPath("bang");
  engine.step(0.02f);

  screen->ChangeSoundSettings(false);
  speaker->playOneShot(bang);  // same frame as the switch
  screen->ChangeSoundSettings(true);
  speaker->playOneShot(bang);
  const auto counts = mixer.startCounts().at("bang");
  EXPECT_EQ(counts.started, 2);
  EXPECT_EQ(counts.heard, 1);

  screen->ChangeMusicSettings(false);
  engine.step(0.02f);
  EXPECT_FALSE(mixer.groupOn(AudioGroup::Music));
  EXPECT_TRUE(mixer.groupOn(AudioGroup::Effects));
}

}  // namespace
