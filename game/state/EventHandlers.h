#pragma once
// The statistics hub: cash, selected character, play time and kill counters in the preference
// store, each change announced through a static event. No instance state. The events belong to
// each engine: `OnCashUpdated->subscribe(...)` reaches the running engine's, a component
// subscribes to its own engine's with `OnCashUpdated.get(gameObject().engine())`.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Event.h"

// Callback types of the five events.
using PlayerTotalCash = std::function<void(int)>;
using PlayerSelected = std::function<void(std::string)>;
using PlayerGameTime = std::function<void(float)>;
using PlayerKillsCivilians = std::function<void(int)>;
using PlayerKillsCGangster = std::function<void(int)>;

class EventHandlers : public engine::Component {
 public:
  static engine::EngineLocal<engine::Event<int>> OnCashUpdated;
  static engine::EngineLocal<engine::Event<std::string>> OnPlayerChanged;
  static engine::EngineLocal<engine::Event<float>> OnGameTimeUpdated;
  static engine::EngineLocal<engine::Event<int>> OnKillsUpdatedCivilians;
  static engine::EngineLocal<engine::Event<int>> OnKillsUpdatedGangster;

  // Adds Value (may be negative) to the cash, never below 0; the sum saturates rather than
  // wrapping, so a huge reward cannot turn the cash negative.
  static void updateCash(int Value);
  // The cash; creates "TotalCash" with 600 on first read.
  static int getTotalCash();
  static void updatePlayer(const std::string& playerName);
  static std::string getPlayerSelected();
  static void UpdateGameTime(float time);
  static float getGameTime();
  static void UpdateCivilianKills(int kill);
  static int getCiviliansKills();
  static void UpdateGangsterKills(int kill);
  static int getGangsterKills();
};
