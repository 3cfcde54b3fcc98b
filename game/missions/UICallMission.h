/*
 * Declares the offer panel. Its three attribute methods share the private fill for the texts and
 * leave the numbers in public fields.
 */
#pragma once
// The incoming mission call: the offer's objective, reward and time, with accept and decline.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class UICallMission : public engine::Component {
 public:
  // Switched on at each enable, while MissionBody is switched off.
  engine::Ref<engine::GameObject> MessageBox;
  engine::Ref<engine::GameObject> MissionBody;
  engine::Ref<engine::Text> ObjectiveTxt;
  engine::Ref<engine::Text> RewardTxt;
  engine::Ref<engine::Text> TimeTxt;
  engine::Ref<engine::Button> AcceptBtn;
  engine::Ref<engine::Button> DeclineBtn;
  // The time of the offer filled in last, whichever kind it was.
  float missionTime = 0;
  float rideTime = 0;
  // Written by the gangster offer alone.
  int missionTarget = 0;

  void SetMissionScreenStatus(bool show);
  void SetGangsterMissionAttributes(const std::string& objective, int reward, float time,
                                    int totalTarget);
  void SetRidingVehicleMissionAttributes(const std::string& objective, int reward,
                                         float totalRidingTime, const std::string& ridingType);
  void SetUltimateKillingMissionAttributes(const std::string& objective, int reward, float time);
  void OnAcceptMission();
  void OnDeclineMission();

  void describe(engine::Fields& f) override;
  void onEnable() override;

 private:
  // Also binds AcceptBtn, so an attribute method has to run before accept responds through this
  // class.
  void fill(const std::string& objective, int reward, float time, const char* timeFormat);
};
