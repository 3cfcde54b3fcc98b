/*
 * Shows the player's figures by way of events instead of reading them into the labels directly.
 * start() schedules UpdateAllData(), which prompts the hub to raise its events; the subscriptions
 * made in the base's onEnable() bring them to the overrides at the end, and those format each
 * value into its label. Without those subscriptions the refresh would change no text.
 */
#include "game/state/Statististics.h"

#include "engine/core/TextFormat.h"
#include "game/state/EventHandlers.h"

SKYWAY_REGISTER(Statististics)
    .base<UIBaseScreen>()
    .method("UpdateAllData", &Statististics::UpdateAllData)
    .method("SwitchToggleStats", &Statististics::SwitchToggleStats)
    .method("SwitchToggle", &Statististics::SwitchToggle);

namespace {
// A label left unset in the scene data is skipped, so a screen may show only some of the figures.
void write(const engine::Ref<engine::Text>& label, std::string value) {
  if (label) label->setText(std::move(value));
}
}  // namespace

void Statististics::describe(engine::Fields& f) {
  UIBaseScreen::describe(f);
  f("isStatMenu", isStatMenu)("SelectedPlayerNameTxt", SelectedPlayerNameTxt)(
      "PlayerCashTxt", PlayerCashTxt)("TotalKills_CiviliansTxt", TotalKills_CiviliansTxt)(
      "TotalKills_GangstersTxt", TotalKills_GangstersTxt)("GameplayTimerTxt", GameplayTimerTxt)(
      "isReady", isReady)("TextInfo", TextInfo);
}

// Replaces the base screen's start. The refresh waits a second so the screen's own texts are
// in place before the stored values overwrite them.
void Statististics::start() {
  // The string has to match the name registered for the method above.
  invoke("UpdateAllData", 1.0f);
}

void Statististics::UpdateAllData() {
  // Adding nothing raises each event with the stored value, which fills every text.
  EventHandlers::UpdateCivilianKills(0);
  EventHandlers::updateCash(0);
  EventHandlers::UpdateGameTime(0);
  EventHandlers::UpdateGangsterKills(0);
  // This one takes a name, not an amount to add, so the stored name is read and handed back
  // unchanged.
  EventHandlers::updatePlayer(EventHandlers::getPlayerSelected());
  // If the refresh is called before the second is up, this drops the one start() still has
  // pending.
  cancelInvoke();
}

void Statististics::SwitchToggleStats() {
  isStatMenu = !isStatMenu;
}
void Statististics::SwitchToggle() {
  isReady = !isReady;
}

void Statististics::PlayerCashUpdated(int PlayerCash) {
  write(PlayerCashTxt, "$ " + std::to_string(PlayerCash));
}
void Statististics::PlayerInfo(std::string PlayerName) {
  write(SelectedPlayerNameTxt, std::move(PlayerName));
}
void Statististics::PlayerGameTime(float GameTime) {
  write(GameplayTimerTxt, engine::TextFormat::formatDuration(GameTime));
}
void Statististics::CiviliansKills(int CivilianKills) {
  write(TotalKills_CiviliansTxt, std::to_string(CivilianKills));
}
void Statististics::GangsterKills(int GangsterKills) {
  write(TotalKills_GangstersTxt, std::to_string(GangsterKills));
}
