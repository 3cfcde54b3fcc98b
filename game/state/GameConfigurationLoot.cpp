/*
 * Gives the loot economy typed access to the preference store and seeds that store on a first run.
 * The static accessors pass their key on without a prefix and need no component. When a helper
 * wakes, awake() first settles which helper's object survives scene loads, then writes the
 * start-up values and lets CheckForDefaultValues() decide whether the defaults are due.
 */
#include "game/state/GameConfigurationLoot.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/prefs/Prefs.h"
#include "game/state/GameConfiguration.h"
#include "game/state/PreferenceKeys.h"

using engine::Prefs;

engine::InstanceRef<GameConfiguration> GameConfigurationLoot::instance;

const std::string GameConfigurationLoot::radarKey = "radar";
const std::string GameConfigurationLoot::pistolKey = "pistol";
const std::string GameConfigurationLoot::SMGKey = "smg";
const std::string GameConfigurationLoot::SniperKey = "sniper";
const std::string GameConfigurationLoot::grenade = "grenade";
const std::string GameConfigurationLoot::selectedWeapon = "playerWeapon";
const std::string GameConfigurationLoot::grenadeAmo = "Grenades";
const std::string GameConfigurationLoot::pistolAmo = "pistolAmo";
const std::string GameConfigurationLoot::smgAmo = "smgAmo";
const std::string GameConfigurationLoot::sniperAmo = "sniperAmo";
const std::string GameConfigurationLoot::selectedLastWeaponTypeKey = "weaponType";
const std::string GameConfigurationLoot::selectedLastPrimaryWeaponKey = "primaryWeapon";
const std::string GameConfigurationLoot::selectedLastSecondaryWeaponKey = "secondaryWeapon";
// Same member name as in GameConfiguration but another entry: "Dollars" here, "Skyway_Cash" there,
// so the two balances never mix.
const std::string GameConfigurationLoot::gameCashKey = "Dollars";
const std::string GameConfigurationLoot::selectedSecondaryWeapon = "playerSecondaryWeapon";
const std::string GameConfigurationLoot::gameSoundKey = "sound";
const std::string GameConfigurationLoot::gameMusicKey = "music";
const std::string GameConfigurationLoot::selectedLevelKey = "selectedLevel";
const std::string GameConfigurationLoot::levelKey = "level";
const std::string GameConfigurationLoot::sensitivityKey = "sensitivity";
const std::string GameConfigurationLoot::defaultValueKey = "default";

int GameConfigurationLoot::GetIntegerGameKeyValue(const std::string& keyname) {
  return Prefs::getInt(keyname, 0);
}
void GameConfigurationLoot::SetIntegerGameKeyValue(const std::string& keyName, int value) {
  Prefs::setInt(keyName, value);
}
float GameConfigurationLoot::GetFloatGameKeyValue(const std::string& keyName) {
  return Prefs::getFloat(keyName, 0.0f);
}
void GameConfigurationLoot::SetFloatGameKeyValue(const std::string& keyName, float value) {
  Prefs::setFloat(keyName, value);
}
std::string GameConfigurationLoot::GetStringGameKeyValue(const std::string& keyName) {
  return Prefs::getString(keyName, "null");
}
void GameConfigurationLoot::SetStringGameKeyValue(const std::string& keyName,
                                                  const std::string& value) {
  Prefs::setString(keyName, value);
}

void GameConfigurationLoot::SetVariableIntegerGameKeyValue(const std::string& keyName, int value) {
  // Spending is a negative value: 300 with -500 gives -200, which is stored as 0. The saturating
  // add matters at the top end, where a wrapped sum would turn negative and the clamp would then
  // wipe the balance.
  const int result = engine::math::saturatingAdd(GetIntegerGameKeyValue(keyName), value);
  SetIntegerGameKeyValue(keyName, result <= 0 ? 0 : result);
}

void GameConfigurationLoot::SetObjectActive(engine::GameObject* object, int val) {
  if (object) object->setActive(val != 0);
}

void GameConfigurationLoot::PlayButtonSound() {
  if (Prefs::getInt(gameSoundKey, 0) != 0) return;
  engine::GameObject* click = engine::GameObject::find("ButtonClick");
  // A scene without the object, or an object without an AudioSource, makes the click silent
  // instead of an error.
  if (!click) return;
  if (auto* source = click->getComponent<engine::AudioSource>()) source->play();
}

void GameConfigurationLoot::CheckForDefaultValues() {
  // The marker under "default" is 0 until the first run and 1 from then on, so later wake-ups
  // leave the player's cash and grenades alone.
  if (Prefs::getInt(defaultValueKey, 0) == 0) {
    Prefs::setInt(defaultValueKey, 1);
    AssignDefaultValues();
  }
}

// Overwrites whatever is stored: called directly on a game in progress, it puts the cash back to
// 300 and the grenades to 5. CheckForDefaultValues() is the guarded way in.
void GameConfigurationLoot::AssignDefaultValues() {
  Prefs::setInt(selectedWeapon, 0);
  Prefs::setInt(grenadeAmo, 5);
  Prefs::setInt(gameMusicKey, 0);
  // 0 means sound on for this key, the reverse of "PlaySounds", where 0 is off.
  Prefs::setInt(gameSoundKey, 0);
  Prefs::setInt(gameCashKey, 300);
  Prefs::setString(selectedLastWeaponTypeKey, "SideArms");
}

void GameConfigurationLoot::awake() {
  GameConfiguration* mine = getComponent<GameConfiguration>();
  engine::Engine& e = gameObject().engine();
  GameConfiguration* held = instance.get(e);
  if (held && held != mine) {
    // A second helper: it goes at the end of the frame, but the writes below still happen once.
    engine::Object::destroy(&gameObject());
  } else if (!held) {
    // set() takes a reference, so it is skipped when the object has no GameConfiguration; the
    // object is kept across scene loads either way.
    if (mine) instance.set(*mine);
    e.dontDestroyOnLoad(gameObject());
  }
  // This write and the selected level below sit outside the first-run guard, so each helper that
  // wakes puts them back to "YES" and 1.
  Prefs::setString(PreferenceKeys::IsManualShoot, "YES");
  CheckForDefaultValues();
  Prefs::setInt(selectedLevelKey, 1);
}

SKYWAY_REGISTER(GameConfigurationLoot)
    .method("CheckForDefaultValues", &GameConfigurationLoot::CheckForDefaultValues)
    .method("AssignDefaultValues", &GameConfigurationLoot::AssignDefaultValues);
