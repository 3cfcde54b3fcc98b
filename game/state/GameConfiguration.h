#pragma once
// Reads and writes preference keys prefixed with the game's name, for the legacy menu screens.
// The prefix and key names are fixed for the program's life, so they are constants.

#include <string>

#include "game/state/Singleton.h"

class GameConfiguration : public Singleton<GameConfiguration> {
 public:
  static const std::string gameName;
  static const std::string gameCashKey;
  static const std::string gameSoundKey;
  static const std::string gameMusicKey;
  static const std::string gameSensitivityKey;
  static const std::string gameSelectedPlayerKey;

  // Integer at gameName + "_" + key, 0 when absent.
  static int GetIntegerPrefsValue(const std::string& key);
  static void SetIntegerPrefsValue(const std::string& key, int value);
  // String at gameName + "_" + key, "null" when absent.
  static const std::string GetStringPrefsValue(const std::string& key);
  static void SetStringPrefsValue(const std::string& key, const std::string& value);
};
