#include "game/state/Settings.h"

#include "engine/prefs/Prefs.h"
#include "game/state/PreferenceKeys.h"

SKYWAY_REGISTER(Settings).base<UIBaseScreen>();

void Settings::describe(engine::Fields& f) {
  UIBaseScreen::describe(f);
  f("SoundToggle", SoundToggle);
}

// Replaces the base screen's start, as each concrete screen has its own.
void Settings::start() {
  if (!SoundToggle) return;
  SoundToggle->onValueChanged.removeAllListeners();
  engine::Ref<Settings> self(this);
  SoundToggle->onValueChanged.addListener([self](bool on) {
    if (self) self->ChangeSoundSettings(on);
  });
  // Changing the toggle runs the handler above, which stores the value again and logs it.
  SoundToggle->setIsOn(engine::Prefs::getInt(PreferenceKeys::PlaySounds) != 0);
}
