#pragma once
// The sound toggle of the settings screen: shows "PlaySounds" and writes it back when changed.

#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"
#include "game/state/UIBaseScreen.h"

class Settings : public UIBaseScreen {
 public:
  engine::Ref<engine::Toggle> SoundToggle;

  void describe(engine::Fields& f) override;
  void start() override;
};
