/*
 * Shows and flips two stored settings, sound and music. A toggle writes the new value and then
 * runs InitScreen() again, which reapplies both settings to the button pictures and to the
 * camera's audio source. The stored values are the only record of the state; this class keeps no
 * copy.
 */
#include "game/frontend/UISettingScreen.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/frontend/ScreenButtons.h"
#include "game/state/GameConfiguration.h"

SKYWAY_REGISTER(UISettingScreen)
    .method("InitScreen", &UISettingScreen::InitScreen)
    .method("OnSoundToggle", &UISettingScreen::OnSoundToggle)
    .method("OnMusicToggle", &UISettingScreen::OnMusicToggle)
    .method("OnBack", &UISettingScreen::OnBack);

void UISettingScreen::describe(engine::Fields& f) {
  Component::describe(f);
  f("btn_SoundToggle", btn_SoundToggle)("btn_MusicToggle", btn_MusicToggle)("btn_Back", btn_Back)(
      "sprite_On", sprite_On)("sprite_Off", sprite_Off)("sldr_Sensitivity", sldr_Sensitivity);
}

void UISettingScreen::awake() {
  ScreenButtons::bind(*this, btn_SoundToggle, &UISettingScreen::OnSoundToggle);
  ScreenButtons::bind(*this, btn_MusicToggle, &UISettingScreen::OnMusicToggle);
  ScreenButtons::bind(*this, btn_Back, &UISettingScreen::OnBack);
}

void UISettingScreen::start() {
  InitScreen();
}

// 0 means on: the button shows the on picture and the camera's audio plays at full volume;
// anything else shows the off picture and mutes it. Music is applied after sound, so with one
// shared source the music setting has the last word.
void UISettingScreen::show(const engine::Ref<engine::Button>& button, int value) {
  const bool on = value == 0;
  if (button) {
    if (auto* image = button->getComponent<engine::Image>()) image->sprite = on ? sprite_On : sprite_Off;
  }
  // The camera is looked up on every call rather than kept, so a replaced camera is picked up the
  // next time the settings are applied. Without a camera or an audio source only the picture
  // changes.
  engine::Camera* camera = gameObject().engine().findObjectOfType<engine::Camera>();
  engine::AudioSource* audio = camera ? camera->getComponent<engine::AudioSource>() : nullptr;
  if (!audio) return;
  if (on) {
    audio->setVolume(1);
    audio->setMute(false);
  } else {
    audio->setMute(true);
  }
}

// The order matters: with sound at 1 and music at 0, the first call mutes the source and the
// second unmutes it, so it ends audible.
void UISettingScreen::InitScreen() {
  show(btn_SoundToggle, GameConfiguration::GetIntegerPrefsValue(GameConfiguration::gameSoundKey));
  show(btn_MusicToggle, GameConfiguration::GetIntegerPrefsValue(GameConfiguration::gameMusicKey));
}

void UISettingScreen::toggle(const std::string& key) {
  // 0 becomes 1 and any other value becomes 0, so even a stray 2 turns back to on.
  GameConfiguration::SetIntegerPrefsValue(key,
                                          GameConfiguration::GetIntegerPrefsValue(key) == 0 ? 1 : 0);
  // Both settings are reapplied, not just the changed one, because they share one audio source and
  // must be applied in the same order.
  InitScreen();
}

void UISettingScreen::OnSoundToggle() {
  toggle(GameConfiguration::gameSoundKey);
}

void UISettingScreen::OnMusicToggle() {
  toggle(GameConfiguration::gameMusicKey);
}

void UISettingScreen::OnBack() {}
