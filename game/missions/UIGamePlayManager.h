#pragma once
// The gameplay scene's HUD holder: the mission panels, the police threat meter, the fader of
// aircraft boarding, and the HUD group of each mission kind, with small operations that fill
// the HUD's texts.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class MissionPoint;
class PoliceFine;
class UICallMission;
class UICompletedMission;
class UIFailedMission;
class UIPlayerDie;
enum class LevelType;

class UIGamePlayManager : public engine::Component {
 public:
  static inline engine::InstanceRef<UIGamePlayManager> Instance;

  engine::Ref<engine::GameObject> fader;
  engine::Ref<UIPlayerDie> playerDeadUI;
  engine::Ref<UICallMission> MissionReceived;
  engine::Ref<UIFailedMission> MissionFailed;
  engine::Ref<UICompletedMission> MissionCompleted;
  std::vector<engine::Ref<engine::GameObject>> OnBoxDelivery;
  std::vector<engine::Ref<engine::GameObject>> OnCarRidingMissionUI;
  std::vector<engine::Ref<engine::GameObject>> OnBikeRidingMissionUI;
  std::vector<engine::Ref<engine::GameObject>> OnGangsterKillsMissionUI;
  std::vector<engine::Ref<engine::GameObject>> OnCiviliansKillsMissionUI;
  engine::Ref<engine::GameObject> ShootBtn;
  engine::Ref<engine::GameObject> CallerPanel;
  engine::Ref<PoliceFine> PoliceThreat;
  engine::Ref<engine::Text> CashTxt;
  engine::Ref<engine::Text> TimerTxt;
  engine::Ref<engine::Text> _carRideTimeTxt;
  engine::Ref<engine::Text> _bikeRideTimeTxt;
  engine::Ref<engine::Text> GangsterKillCountTxt;
  engine::Ref<engine::Text> CiviliansKillCountTxt;

  void UpdateCollectedCash(int value);
  void SetCallerStatus(bool active);
  void SetShootBtnStatus(bool enable);
  void Shooting(bool) {}
  void ResetMissionUI();
  // By the kind of `mp`, or of the engine's mission point when `mp` is none.
  void UpdateMissionMainUI(MissionPoint* mp);
  // The same by kind, for callers that hold no mission point.
  void showGroupFor(LevelType kind);
  void UpdateCivilianKillsCount(int kills);
  void UpdateTargetKillsCount(int killTarget, int totalTarget);
  void UpdatePoliceThreatStatus(int currentThreat, int totalThreat);
  void SetTimer(float t);
  void SetBikeTimer(float totalTime, float rideTime, bool enable);
  void SetCarTimer(float totalTime, float rideTime, bool enable);

  void describe(engine::Fields& f) override;
  void awake() override;
  void onDestroy() override;
};
