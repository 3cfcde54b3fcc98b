/*
 * Presents a mission offer and takes the answer. One of three attribute methods passes its texts
 * through fill and keeps the offer's numbers in fields. Decline is bound on enable, accept when an
 * offer is filled in, and both answers switch the panel's object off.
 */
#include "game/missions/UICallMission.h"

#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "game/missions/MissionLookup.h"

SKYWAY_REGISTER(UICallMission)
    .method("SetMissionScreenStatus", &UICallMission::SetMissionScreenStatus)
    .method("SetGangsterMissionAttributes", &UICallMission::SetGangsterMissionAttributes)
    .method("SetRidingVehicleMissionAttributes", &UICallMission::SetRidingVehicleMissionAttributes)
    .method("SetUltimateKillingMissionAttributes",
            &UICallMission::SetUltimateKillingMissionAttributes)
    .method("OnAcceptMission", &UICallMission::OnAcceptMission)
    .method("OnDeclineMission", &UICallMission::OnDeclineMission);

void UICallMission::describe(engine::Fields& f) {
  f("MessageBox", MessageBox)("MissionBody", MissionBody)("ObjectiveTxt", ObjectiveTxt)(
      "RewardTxt", RewardTxt)("TimeTxt", TimeTxt)("AcceptBtn", AcceptBtn)(
      "DeclineBtn", DeclineBtn)("missionTime", missionTime)("rideTime", rideTime)(
      "missionTarget", missionTarget);
}

void UICallMission::onEnable() {
  // The panel opens on the message box, with the mission body still hidden.
  if (engine::GameObject* g = MessageBox.get()) g->setActive(true);
  if (engine::GameObject* g = MissionBody.get()) g->setActive(false);
  missions::rebind(DeclineBtn, [this] { OnDeclineMission(); });
}

void UICallMission::SetMissionScreenStatus(bool show) { gameObject().setActive(show); }

// The common part of the three offers. Each text is skipped when its reference is unset, and a
// reward of 500 reads "500 $". The time pattern comes from the caller, since each kind of offer
// lays it out differently.
void UICallMission::fill(const std::string& objective, int reward, float time,
                         const char* timeFormat) {
  if (engine::Text* t = TimeTxt.get()) t->setText(engine::TextFormat::formatDuration(time, timeFormat));
  if (engine::Text* t = ObjectiveTxt.get()) t->setText(objective);
  if (engine::Text* t = RewardTxt.get()) t->setText(std::to_string(reward) + " $");
  missions::rebind(AcceptBtn, [this] { OnAcceptMission(); });
}

void UICallMission::SetGangsterMissionAttributes(const std::string& objective, int reward,
                                                 float time, int totalTarget) {
  fill(objective, reward, time, "{0:D2}h {1:D2}m {2:D2}s");
  // Only this kind of offer carries a target count; the other two leave the field as it was.
  missionTarget = totalTarget;
  missionTime = time;
}

void UICallMission::SetRidingVehicleMissionAttributes(const std::string& objective, int reward,
                                                      float totalRidingTime,
                                                      const std::string& ridingType) {
  missionTime = totalRidingTime;
  // The riding type goes in front of the objective: "Bike" and "Reach the docks" give "Bike: Reach
  // the docks".
  fill(ridingType + ": " + objective, reward, totalRidingTime, "{0:D2}: {1:D2}: {2:D2}:");
}

void UICallMission::SetUltimateKillingMissionAttributes(const std::string& objective, int reward,
                                                        float time) {
  fill(objective, reward, time, "{0:D2}: {1:D2}: {2:D2}");
  // Kept as a number beside the formatted text, so the time can be read without parsing the label.
  missionTime = time;
}

// The offer's time and target stay in their fields after the panel is hidden.
void UICallMission::OnAcceptMission() { gameObject().setActive(false); }

void UICallMission::OnDeclineMission() { gameObject().setActive(false); }
