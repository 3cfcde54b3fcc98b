#pragma once
// Static helpers for the sound and music flags, cash and the vehicle control scheme.

#include <string>

class Constants {
 public:
  static bool isSoundOn();  // "sound" 0 means on
  static bool isMusicOn();  // "music" 0 means on
  static void setSound(int value);
  static void setMusic(int value);
  // "TotalCash" with 0 when absent; unlike the statistics hub it never creates the key.
  static int GetTotalCash();
  // Sums saturate at the 32-bit limits rather than wrapping.
  static void SetTotalCash(int amount);      // adds, without a floor
  static void ConsumeTotalCash(int amount);  // subtracts, never below 0
  static std::string GetVehicleControl();   // "buttons" when absent, not stored
  static void SetVehicleControl(const std::string& scheme);
};
