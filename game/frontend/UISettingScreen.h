#pragma once
// The legacy settings screen: sound and music toggles kept through GameConfiguration, where 0
// means on. Both act on the audio source of the first camera.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

class UISettingScreen : public engine::Component {
 public:
  engine::Ref<engine::Button> btn_SoundToggle;
  engine::Ref<engine::Button> btn_MusicToggle;
  engine::Ref<engine::Button> btn_Back;
  std::string sprite_On;
  std::string sprite_Off;
  engine::Ref<engine::Slider> sldr_Sensitivity;  // kept for the scene data; not read

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;

  void InitScreen();
  void OnSoundToggle();
  void OnMusicToggle();
  void OnBack();

 private:
  void show(const engine::Ref<engine::Button>& button, int value);
  void toggle(const std::string& key);
};
