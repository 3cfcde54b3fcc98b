/*
 * Reads and writes a few preferences directly, with no cached copy. It shares the TotalCash key
 * with the statistics hub, but its writes raise no event, so cash subscribers are not told.
 */
#include "game/state/Constants.h"

#include "engine/core/Math.h"
#include "engine/prefs/Prefs.h"
#include "game/state/PreferenceKeys.h"

using engine::Prefs;

bool Constants::isSoundOn() { return Prefs::getInt(PreferenceKeys::Sound, 0) == 0; }
bool Constants::isMusicOn() { return Prefs::getInt(PreferenceKeys::Music, 0) == 0; }
void Constants::setSound(int value) { Prefs::setInt(PreferenceKeys::Sound, value); }
void Constants::setMusic(int value) { Prefs::setInt(PreferenceKeys::Music, value); }

int Constants::GetTotalCash() { return Prefs::getInt(PreferenceKeys::TotalCash, 0); }

void Constants::SetTotalCash(int amount) {
  // The amount is added to the stored cash, not stored as the new total.
  Prefs::setInt(PreferenceKeys::TotalCash, engine::math::saturatingAdd(GetTotalCash(), amount));
}

void Constants::ConsumeTotalCash(int amount) {
  // With 50 stored, consuming 80 gives -30 and 0 is stored.
  const int left = engine::math::saturatingSubtract(GetTotalCash(), amount);
  Prefs::setInt(PreferenceKeys::TotalCash, left <= 0 ? 0 : left);
}

std::string Constants::GetVehicleControl() {
  return Prefs::getString(PreferenceKeys::VehicleControl, "buttons");
}

void Constants::SetVehicleControl(const std::string& scheme) {
  Prefs::setString(PreferenceKeys::VehicleControl, scheme);
}
