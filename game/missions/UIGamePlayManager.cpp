/*
 * Passes game values on to the HUD's texts, buttons and panels. The holder offers itself through
 * Instance from awake and gives it up in onDestroy. For a mission, UpdateMissionMainUI finds the
 * mission point and showGroupFor switches the groups by its kind. References are checked before
 * use, so a HUD without some widget just skips that update.
 */
#include "game/missions/UIGamePlayManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "game/missions/MissionPoint.h"
#include "game/missions/PoliceFine.h"
#include "game/missions/UICallMission.h"
#include "game/missions/UICompletedMission.h"
#include "game/missions/UIFailedMission.h"
#include "game/missions/UIPlayerDie.h"

SKYWAY_REGISTER(UIGamePlayManager)
    .method("UpdateCollectedCash", &UIGamePlayManager::UpdateCollectedCash)
    .method("SetCallerStatus", &UIGamePlayManager::SetCallerStatus)
    .method("SetShootBtnStatus", &UIGamePlayManager::SetShootBtnStatus)
    .method("Shooting", &UIGamePlayManager::Shooting)
    .method("ResetMissionUI", &UIGamePlayManager::ResetMissionUI)
    .method("UpdateMissionMainUI", &UIGamePlayManager::UpdateMissionMainUI)
    .method("UpdateCivilianKillsCount", &UIGamePlayManager::UpdateCivilianKillsCount)
    .method("UpdateTargetKillsCount", &UIGamePlayManager::UpdateTargetKillsCount)
    .method("UpdatePoliceThreatStatus", &UIGamePlayManager::UpdatePoliceThreatStatus)
    .method("SetTimer", &UIGamePlayManager::SetTimer)
    .method("SetBikeTimer", &UIGamePlayManager::SetBikeTimer)
    .method("SetCarTimer", &UIGamePlayManager::SetCarTimer);

namespace {

using Group = std::vector<engine::Ref<engine::GameObject>>;

// An empty group does nothing, and unset entries are passed over, so a scene may fill only the
// groups it needs.
void show(const Group& group, bool on) {
  for (const auto& r : group)
    if (engine::GameObject* g = r.get()) g->setActive(on);
}

// The common part of the bike and car timers, showing the time left: a total of 120 and a ride
// time of 45 give the duration of 75 s.
void remaining(const engine::Ref<engine::Text>& text, float totalTime, float rideTime,
               bool enable) {
  engine::Text* t = text.get();
  if (!t) return;
  t->setText(engine::TextFormat::formatDuration(static_cast<double>(totalTime) - rideTime));
  // A disabled timer is dimmed to half opacity rather than hidden.
  t->crossFadeAlpha(enable ? 1.0f : 0.5f, 1.0f, true);
}

}  // namespace

void UIGamePlayManager::describe(engine::Fields& f) {
  f("fader", fader)("playerDeadUI", playerDeadUI)("MissionReceived", MissionReceived)(
      "MissionFailed", MissionFailed)("MissionCompleted", MissionCompleted)(
      "OnBoxDelivery", OnBoxDelivery)("OnCarRidingMissionUI", OnCarRidingMissionUI)(
      "OnBikeRidingMissionUI", OnBikeRidingMissionUI)(
      "OnGangsterKillsMissionUI", OnGangsterKillsMissionUI)(
      "OnCiviliansKillsMissionUI", OnCiviliansKillsMissionUI)("ShootBtn", ShootBtn)(
      "CallerPanel", CallerPanel)("PoliceThreat", PoliceThreat)("CashTxt", CashTxt)(
      "TimerTxt", TimerTxt)("_carRideTimeTxt", _carRideTimeTxt)(
      "_bikeRideTimeTxt", _bikeRideTimeTxt)("GangsterKillCountTxt", GangsterKillCountTxt)(
      "CiviliansKillCountTxt", CiviliansKillCountTxt);
}

// Pairs with the release in onDestroy.
void UIGamePlayManager::awake() { Instance.claim(*this); }

void UIGamePlayManager::onDestroy() { Instance.release(*this); }

// The amount is shown as passed in, not added to an earlier one: 1500 reads "$ 1500".
void UIGamePlayManager::UpdateCollectedCash(int value) {
  if (engine::Text* t = CashTxt.get()) t->setText("$ " + std::to_string(value));
}

void UIGamePlayManager::SetCallerStatus(bool active) {
  if (engine::GameObject* g = CallerPanel.get()) g->setActive(active);
}

void UIGamePlayManager::SetShootBtnStatus(bool enable) {
  if (engine::GameObject* g = ShootBtn.get()) g->setActive(enable);
}

// Covers the two riding and two killing groups; OnBoxDelivery is not touched here.
void UIGamePlayManager::ResetMissionUI() {
  show(OnCiviliansKillsMissionUI, false);
  show(OnGangsterKillsMissionUI, false);
  show(OnBikeRidingMissionUI, false);
  show(OnCarRidingMissionUI, false);
}

void UIGamePlayManager::UpdateMissionMainUI(MissionPoint* mp) {
  // A scene button shared by every mission passes none: the mission point of the mission in
  // play is meant.
  if (!mp) mp = MissionPoint::instance.get(gameObject().engine());
  // With no mission point from the caller or the engine, the groups stay as they are.
  if (!mp) return;
  showGroupFor(mp->typeOfLevel);
}

// Each case hides the other groups first and shows its own last. The order matters for an object
// listed in two groups: a label shared by the car and bike groups is switched off with one and on
// again with the other, and so ends up visible.
void UIGamePlayManager::showGroupFor(LevelType kind) {
  switch (kind) {
    // This kind uses the civilian kill counter, not the gangster one.
    case LevelType::Ultimate_Killing:
      show(OnGangsterKillsMissionUI, false);
      show(OnBikeRidingMissionUI, false);
      show(OnCarRidingMissionUI, false);
      show(OnCiviliansKillsMissionUI, true);
      break;
    case LevelType::Kill_Gangsters:
      show(OnCiviliansKillsMissionUI, false);
      show(OnBikeRidingMissionUI, false);
      show(OnCarRidingMissionUI, false);
      show(OnGangsterKillsMissionUI, true);
      break;
    // The vehicle kind maps to the car group; bikes have a case of their own below.
    case LevelType::Vehicle_Steeling_Roaming:
      show(OnCiviliansKillsMissionUI, false);
      show(OnGangsterKillsMissionUI, false);
      show(OnBikeRidingMissionUI, false);
      show(OnCarRidingMissionUI, true);
      break;
    case LevelType::Bike_Steeling_Roaming:
      show(OnCiviliansKillsMissionUI, false);
      show(OnGangsterKillsMissionUI, false);
      show(OnCarRidingMissionUI, false);
      show(OnBikeRidingMissionUI, true);
      break;
    // Any kind without a case above is treated as a box delivery, so a new LevelType value lands
    // here until it gets its own case.
    default:
      show(OnCiviliansKillsMissionUI, false);
      show(OnBikeRidingMissionUI, false);
      show(OnCarRidingMissionUI, false);
      show(OnGangsterKillsMissionUI, false);
      show(OnBoxDelivery, true);
      break;
  }
}

void UIGamePlayManager::UpdateCivilianKillsCount(int kills) {
  if (engine::Text* t = CiviliansKillCountTxt.get()) t->setText(std::to_string(kills));
}

// Shows progress against the goal: 3 of 10 reads "3/10". The civilian counter above has no total
// to show.
void UIGamePlayManager::UpdateTargetKillsCount(int killTarget, int totalTarget) {
  engine::Log::info("Killed: " + std::to_string(killTarget));
  if (engine::Text* t = GangsterKillCountTxt.get())
    t->setText(std::to_string(killTarget) + "/" + std::to_string(totalTarget));
}

// The total is ignored; the meter has a maxThreatLevel of its own.
void UIGamePlayManager::UpdatePoliceThreatStatus(int currentThreat, int /*totalThreat*/) {
  PoliceFine* meter = PoliceThreat.get();
  if (!meter) return;
  // Any level above 0 shows the meter. Level 0 hides it but is still passed on below, so the meter
  // is told that the threat has ended.
  meter->gameObject().setActive(currentThreat > 0);
  meter->setThreatLevel(currentThreat);
}

// Shows `t` as given; unlike the two ride timers below, it subtracts nothing.
void UIGamePlayManager::SetTimer(float t) {
  if (engine::Text* text = TimerTxt.get()) text->setText(engine::TextFormat::formatDuration(t));
}

// Takes the whole time and the time ridden so far, not the time left; `remaining` does the
// subtraction.
void UIGamePlayManager::SetBikeTimer(float totalTime, float rideTime, bool enable) {
  remaining(_bikeRideTimeTxt, totalTime, rideTime, enable);
}

void UIGamePlayManager::SetCarTimer(float totalTime, float rideTime, bool enable) {
  remaining(_carRideTimeTxt, totalTime, rideTime, enable);
}
