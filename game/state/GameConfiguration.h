#pragma once
// Reads and writes preference keys prefixed with the game's name, for the legacy menu screens.

#include <string>

#include "game/state/Singleton.h"

class GameConfiguration : public Singleton<GameConfiguration> {
 public:
  static std::string gameName;
  static std::string gameCashKey;
  static std::string gameSoundKey;
  static std::string gameMusicKey;
  static std::string gameSensitivityKey;
  static std::string gameSelectedPlayerKey;

  // Integer at gameName + "_" + key, 0 when absent.
  static int GetIntegerPrefsValue(const std::string& key);
  static void SetIntegerPrefsValue(const std::string& key, int value);
  // String at gameName + "_" + key, "null" when absent.
  static std::string GetStringPrefsValue(const std::string& key);
  static void SetStringPrefsValue(const std::string& key, const std::string& value);
};
