#pragma once
// Every preference key the game reads or writes, with its kind and the value a read yields
// before any write. Composite keys ("UnlockPlayer" + N, name + "_Status", item names) are built
// by the helpers below.

#include <array>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"

namespace PreferenceKeys {

inline constexpr const char* TotalCash = "TotalCash";
inline constexpr const char* CurrentMission = "CurrentMission";
inline constexpr const char* SelectedPlayer = "SelectedPlayer";
inline constexpr const char* GameTime = "GameTime";
inline constexpr const char* KillsCivilians = "Kills_Civilians";
inline constexpr const char* KillsGangster = "Kills_Gangster";
inline constexpr const char* PlayMusics = "PlayMusics";
inline constexpr const char* PlaySounds = "PlaySounds";
inline constexpr const char* Initialized = "Initialized";
inline constexpr const char* MouseSensitivity = "MouseSensitivity";
inline constexpr const char* MissionSet = "MissionSet";
inline constexpr const char* RateZ = "rateZ";
inline constexpr const char* VehicleControl = "VehicleControl";
inline constexpr const char* Sound = "sound";
inline constexpr const char* Music = "music";
inline constexpr const char* Default = "default";
inline constexpr const char* PlayerWeapon = "playerWeapon";
inline constexpr const char* Grenades = "Grenades";
inline constexpr const char* Dollars = "Dollars";
inline constexpr const char* WeaponType = "weaponType";
inline constexpr const char* SelectedLevel = "selectedLevel";
inline constexpr const char* IsManualShoot = "isManualShoot";

// "UnlockPlayer" + the decimal character index.
inline std::string UnlockPlayer(int index) { return "UnlockPlayer" + std::to_string(index); }
// Character name + "_Status": "Purchased", "Selected" or "Unpurchased".
inline std::string CharacterStatus(std::string_view characterName) {
  return std::string(characterName) + "_Status";
}
// Item list key + N: weapon N of that list unlocked.
inline std::string ListItem(std::string_view listKey, int index) {
  return std::string(listKey) + std::to_string(index);
}

struct KeyInfo {
  const char* key;
  engine::PrefKind kind;
  const char* absent;  // what a plain read yields before the first write ("" for an absent string)
};

// The fixed keys. Readers that create a key on first read (the statistics getters) say so.
inline constexpr std::array<KeyInfo, 22> kFixedKeys = {{
    {TotalCash, engine::PrefKind::Int, "0"},  // getTotalCash creates it with 600
    {CurrentMission, engine::PrefKind::Int, "0"},
    {SelectedPlayer, engine::PrefKind::String, ""},
    {GameTime, engine::PrefKind::Float, "0"},
    {KillsCivilians, engine::PrefKind::Int, "0"},
    {KillsGangster, engine::PrefKind::Int, "0"},
    {PlayMusics, engine::PrefKind::Int, "0"},  // menu screens create it with 1
    {PlaySounds, engine::PrefKind::Int, "0"},  // menu screens create it with 1
    {Initialized, engine::PrefKind::Int, "0"},
    {MouseSensitivity, engine::PrefKind::Float, "0"},
    {MissionSet, engine::PrefKind::Int, "0"},
    {RateZ, engine::PrefKind::Int, "0"},
    {VehicleControl, engine::PrefKind::String, "buttons"},
    {Sound, engine::PrefKind::Int, "0"},
    {Music, engine::PrefKind::Int, "0"},
    {Default, engine::PrefKind::Int, "0"},
    {PlayerWeapon, engine::PrefKind::Int, "0"},
    {Grenades, engine::PrefKind::Int, "0"},
    {Dollars, engine::PrefKind::Int, "0"},
    {WeaponType, engine::PrefKind::String, ""},
    {SelectedLevel, engine::PrefKind::Int, "0"},
    {IsManualShoot, engine::PrefKind::String, ""},
}};

}  // namespace PreferenceKeys
