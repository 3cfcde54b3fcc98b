/*
 * Static accessors that put the game's prefix in front of a short key and pass it on to the
 * engine's preference store. Both directions build the key in the same helper, so a value set here
 * is found again by the matching getter, or by code that spells out the whole prefixed key.
 */
#include "game/state/GameConfiguration.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"

// Six distinct keys so cash, sound, music, sensitivity and the selected player never collide.
const std::string GameConfiguration::gameName = "Skyway";
const std::string GameConfiguration::gameCashKey = "Cash";
const std::string GameConfiguration::gameSoundKey = "Sound";
const std::string GameConfiguration::gameMusicKey = "Music";
const std::string GameConfiguration::gameSensitivityKey = "Sensitivity";
const std::string GameConfiguration::gameSelectedPlayerKey = "SelectedPlayer";

namespace {
// "Cash" becomes "Skyway_Cash", an entry apart from any unprefixed "Cash".
std::string composed(const std::string& key) { return GameConfiguration::gameName + "_" + key; }
}  // namespace

int GameConfiguration::GetIntegerPrefsValue(const std::string& key) {
  return engine::Prefs::getInt(composed(key), 0);
}

void GameConfiguration::SetIntegerPrefsValue(const std::string& key, int value) {
  engine::Prefs::setInt(composed(key), value);
}

// Absence comes back as the four-letter text "null", not as an empty string, so a caller has to
// compare text, and a stored "null" looks the same as no entry.
const std::string GameConfiguration::GetStringPrefsValue(const std::string& key) {
  return engine::Prefs::getString(composed(key), "null");
}

void GameConfiguration::SetStringPrefsValue(const std::string& key, const std::string& value) {
  engine::Prefs::setString(composed(key), value);
}

SKYWAY_REGISTER(GameConfiguration);
