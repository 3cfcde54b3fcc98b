/*
 * Checks the settings, main and statistics screens against values held in GameConfiguration. Each
 * test stores its values first, creates the screens with their widgets wired in, and then steps
 * one frame so that the screens can show what was stored. The settings test goes on to press the
 * buttons and follows the change back into the configuration and on to the camera's audio source.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/UIMainScreen.h"
#include "game/frontend/UISettingScreen.h"
#include "game/frontend/UIStaticsScreen.h"
#include "game/state/GameConfiguration.h"
#include "tests/game/frontend/MenuFixture.h"

using engine::GameObject;

namespace {

class LegacyScreens : public MenuFixture {};

TEST_F(LegacyScreens, SettingsZeroMeansOnAndTogglesFlip) {
  // Each row holds the stored values and what the screen must show for them. Zero means on and any
  // other value means off, which is why 7 appears next to 1.
  struct Case {
    int sound, music;
    const char* soundSprite;
    const char* musicSprite;
    bool muted;  // the music, applied last, decides the shared source
  };
  for (const Case& c : {Case{0, 0, "on.png", "on.png", false}, Case{1, 0, "off.png", "on.png", false},
                        Case{0, 1, "on.png", "off.png", true}, Case{7, 7, "off.png", "off.png", true}}) {
    GameConfiguration::SetIntegerPrefsValue(GameConfiguration::gameSoundKey, c.sound);
    GameConfiguration::SetIntegerPrefsValue(GameConfiguration::gameMusicKey, c.music);
    GameObject* cam = GameObject::create("Camera");
    cam->addComponent<engine::Camera>();
    auto* audio = cam->addComponent<engine::AudioSource>();
    // A volume other than 1 lets the check below see that the screen raised it to full when the
    // music is on.
    audio->setVolume(0.3f);
    auto* sound = GameObject::create("Sound")->addComponent<engine::Button>();
    auto* music = GameObject::create("Music")->addComponent<engine::Button>();
    sound->gameObject().addComponent<engine::Image>();
    music->gameObject().addComponent<engine::Image>();
    GameObject* g = GameObject::create("Settings");
    g->addComponent<UISettingScreen>([&](UISettingScreen& s) {
      s.btn_SoundToggle = sound;
      s.btn_MusicToggle = music;
      s.sprite_On = "on.png";
      s.sprite_Off = "off.png";
    });
    // The sprites and the audio source are read only after this frame, once the screen has applied
    // the stored values.
    engine.step(kFrame);
    EXPECT_EQ(sound->getComponent<engine::Image>()->sprite, c.soundSprite) << c.sound << c.music;
    EXPECT_EQ(music->getComponent<engine::Image>()->sprite, c.musicSprite) << c.sound << c.music;
    EXPECT_EQ(audio->mute(), c.muted) << c.sound << c.music;
    if (!c.muted) {
      EXPECT_EQ(audio->volume(), 1.0f);
    }

    // A press does not add or negate, it picks between two values: 0 becomes 1, and both 1 and 7
    // become 0.
    sound->press();
    EXPECT_EQ(GameConfiguration::GetIntegerPrefsValue(GameConfiguration::gameSoundKey),
              c.sound == 0 ? 1 : 0);
    music->press();
    EXPECT_EQ(GameConfiguration::GetIntegerPrefsValue(GameConfiguration::gameMusicKey),
              c.music == 0 ? 1 : 0);
    // The music was pressed last, so its new value decides the mute. A row that began with music 0
    // now stores 1 and is muted, and one that began with 7 stores 0 and is audible.
    EXPECT_EQ(audio->mute(), c.music == 0);
    // Removed at once so that the next row starts without an earlier camera or audio source in the
    // scene.
    for (GameObject* o : {cam, &sound->gameObject(), &music->gameObject(), g})
      engine::Object::destroyImmediate(o);
  }
}

TEST_F(LegacyScreens, MainAndStatisticsScreensShowTheConfigurationValues) {
  // Stored before the screens exist, because they read it when they start.
  GameConfiguration::SetIntegerPrefsValue(GameConfiguration::gameCashKey, 1500);
  auto* mainCash = GameObject::create("MainCash")->addComponent<engine::Text>();
  auto* statCash = GameObject::create("StatCash")->addComponent<engine::Text>();
  auto* statName = GameObject::create("StatName")->addComponent<engine::Text>();
  auto* back = GameObject::create("Back")->addComponent<engine::Button>();
  GameObject::create("Main")->addComponent<UIMainScreen>([&](UIMainScreen& s) {
    s.txt_TotalCash = mainCash;
    s.btn_Back = back;
  });
  GameObject::create("Stats")->addComponent<UIStaticsScreen>([&](UIStaticsScreen& s) {
    s.txt_TotalCash = statCash;
    s.txt_PlayerName = statName;
  });
  // Checked before the first step, so the listener cannot have come from a later start.
  EXPECT_EQ(back->onClick.listenerCount(), 1u);  // bound at creation
  engine.step(kFrame);
  EXPECT_EQ(mainCash->text, "1500");  // no currency sign
  EXPECT_EQ(statCash->text, "1500");
  EXPECT_EQ(statName->text, "null");  // nobody selected through the configuration
  back->press();                       // an empty handler: nothing breaks
}

}  // namespace
