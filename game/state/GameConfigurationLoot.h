#pragma once
// Key names of the loot helper's own economy, its first-run defaults and typed store access.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceRef.h"

class GameConfiguration;

class GameConfigurationLoot : public engine::Component {
 public:
  // The configuration component of the first helper, per engine.
  static engine::InstanceRef<GameConfiguration> instance;

  static const std::string radarKey;
  static const std::string pistolKey;
  static const std::string SMGKey;
  static const std::string SniperKey;
  static const std::string grenade;
  static const std::string selectedWeapon;
  static const std::string grenadeAmo;
  static const std::string pistolAmo;
  static const std::string smgAmo;
  static const std::string sniperAmo;
  static const std::string selectedLastWeaponTypeKey;
  static const std::string selectedLastPrimaryWeaponKey;
  static const std::string selectedLastSecondaryWeaponKey;
  static const std::string gameCashKey;
  static const std::string selectedSecondaryWeapon;
  static const std::string gameSoundKey;
  static const std::string gameMusicKey;
  static const std::string selectedLevelKey;
  static const std::string levelKey;
  static const std::string sensitivityKey;
  static const std::string defaultValueKey;

  static int GetIntegerGameKeyValue(const std::string& keyname);  // 0 when absent
  static void SetIntegerGameKeyValue(const std::string& keyName, int value);
  static float GetFloatGameKeyValue(const std::string& keyName);  // 0.0 when absent
  static void SetFloatGameKeyValue(const std::string& keyName, float value);
  static std::string GetStringGameKeyValue(const std::string& keyName);  // "null" when absent
  static void SetStringGameKeyValue(const std::string& keyName, const std::string& value);
  // Adds value to the integer at the key; a result of 0 or less is stored as 0.
  static void SetVariableIntegerGameKeyValue(const std::string& keyName, int value);
  // Shows the object when val is non-zero, hides it otherwise (used by the loot-box screen).
  static void SetObjectActive(engine::GameObject* object, int val);
  // Plays the "ButtonClick" object's sound when "sound" is 0 (on).
  static void PlayButtonSound();

  void CheckForDefaultValues();
  void AssignDefaultValues();

  void awake() override;
};
