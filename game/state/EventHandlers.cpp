/*
 * Keeps the game's running statistics in the preference store and announces changes. Each update
 * combines the new value with the stored one, or replaces it for the player name, writes it, and
 * then raises the matching event with a value read back from the store. Because the write comes
 * first, a subscriber that calls a getter sees the new state.
 */
#include "game/state/EventHandlers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/prefs/Prefs.h"
#include "game/state/PreferenceKeys.h"

using engine::Prefs;

engine::EngineLocal<engine::Event<int>> EventHandlers::OnCashUpdated;
engine::EngineLocal<engine::Event<std::string>> EventHandlers::OnPlayerChanged;
engine::EngineLocal<engine::Event<float>> EventHandlers::OnGameTimeUpdated;
engine::EngineLocal<engine::Event<int>> EventHandlers::OnKillsUpdatedCivilians;
engine::EngineLocal<engine::Event<int>> EventHandlers::OnKillsUpdatedGangster;

namespace {
// Reads an integer counter, writing its first value when the key is absent.
int creatingInt(const char* key, int first) {
  // The key test tells an absent counter from a stored 0, so a player who has spent everything is
  // not given the starting cash again.
  if (!Prefs::hasKey(key)) {
    Prefs::setInt(key, first);
    return first;
  }
  return Prefs::getInt(key);
}
}  // namespace

void EventHandlers::updateCash(int Value) {
  // getTotalCash creates the starting cash if needed, so a first call with -550 leaves 50.
  Prefs::setInt(PreferenceKeys::TotalCash, engine::math::saturatingAdd(Value, getTotalCash()));
  // The floor is applied before the event, so subscribers never receive a negative total from this
  // call.
  if (Prefs::getInt(PreferenceKeys::TotalCash) < 0) Prefs::setInt(PreferenceKeys::TotalCash, 0);
  if (OnCashUpdated->hasSubscribers()) OnCashUpdated->raise(getTotalCash());
}

int EventHandlers::getTotalCash() { return creatingInt(PreferenceKeys::TotalCash, 600); }

void EventHandlers::updatePlayer(const std::string& playerName) {
  Prefs::setString(PreferenceKeys::SelectedPlayer, playerName);
  if (OnPlayerChanged->hasSubscribers()) OnPlayerChanged->raise(getPlayerSelected());
}

std::string EventHandlers::getPlayerSelected() {
  return Prefs::getString(PreferenceKeys::SelectedPlayer);
}

void EventHandlers::UpdateGameTime(float time) {
  // Takes elapsed time to add, not a new total.
  Prefs::setFloat(PreferenceKeys::GameTime, getGameTime() + time);
  if (OnGameTimeUpdated->hasSubscribers()) OnGameTimeUpdated->raise(getGameTime());
}

float EventHandlers::getGameTime() {
  if (!Prefs::hasKey(PreferenceKeys::GameTime)) {
    Prefs::setFloat(PreferenceKeys::GameTime, 0.0f);
    return 0.0f;
  }
  return Prefs::getFloat(PreferenceKeys::GameTime);
}

void EventHandlers::UpdateCivilianKills(int kill) {
  // Unlike cash, the kill counters have no floor; a negative argument lowers them.
  Prefs::setInt(PreferenceKeys::KillsCivilians,
                engine::math::saturatingAdd(kill, getCiviliansKills()));
  if (OnKillsUpdatedCivilians->hasSubscribers())
    OnKillsUpdatedCivilians->raise(getCiviliansKills());
}

int EventHandlers::getCiviliansKills() { return creatingInt(PreferenceKeys::KillsCivilians, 0); }

void EventHandlers::UpdateGangsterKills(int kill) {
  Prefs::setInt(PreferenceKeys::KillsGangster,
                engine::math::saturatingAdd(kill, getGangsterKills()));
  if (OnKillsUpdatedGangster->hasSubscribers()) OnKillsUpdatedGangster->raise(getGangsterKills());
}

int EventHandlers::getGangsterKills() { return creatingInt(PreferenceKeys::KillsGangster, 0); }

SKYWAY_REGISTER(EventHandlers);
