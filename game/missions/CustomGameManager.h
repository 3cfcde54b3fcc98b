#pragma once
// The mission manager of the gameplay scene. It picks which of the nine missions is played,
// puts the player at that mission's spawn point and switches on its objects, runs the optional
// countdown, counts kills against the mission's target, pays the mission's cash, shows the
// completed, failed and pause panels and moves between scenes. Other components reach shared
// gameplay widgets through it (check-point counter, action button, tank controls, weapons).
//
// A mission run has one outcome: the first completion or failure wins, pays (a completion, once)
// and stops the countdown; later calls of either kind are ignored. Triggers that fire twice,
// several colliders entering together or a check point and a final point in the same step
// therefore never pay twice.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialAsset.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionLookup.h"

class FadeKorm;
class InstantiateTest;

class CustomGameManager : public engine::Component {
 public:
  static constexpr int kMissionCount = 9;

  // The manager of the loaded gameplay scene, one per engine.
  static inline engine::InstanceRef<CustomGameManager> Instance;
  // The mission in play, 0..8; the front end resets it to 0. One per engine.
  static inline engine::EngineLocal<int> currentMissionNumber;

  // ---- Scene references and tuning, in the scene editor's order.
  engine::Ref<engine::GameObject> Player;
  engine::Ref<engine::GameObject> Tomy;                  // not read
  std::shared_ptr<engine::MaterialAsset> playerMaterial;  // not read
  std::vector<engine::Ref<engine::GameObject>> MissionObjects;
  std::vector<engine::Ref<engine::GameObject>> MissionStartObject;
  std::vector<engine::Ref<engine::GameObject>> MissionEndObject;
  std::vector<engine::Ref<engine::GameObject>> Vehicles;
  std::vector<engine::Ref<engine::Transform>> SpawnPoint;
  engine::Ref<engine::GameObject> ShowHidePanel;
  engine::Ref<engine::GameObject> MissionHandlerPanel;
  engine::Ref<engine::GameObject> PausePanel;
  engine::Ref<engine::GameObject> CongratulationScreen;
  engine::Ref<engine::GameObject> MissionFailedPanel;
  std::vector<std::string> playerTextures;                     // not read
  std::vector<engine::Ref<engine::GameObject>> PlayerAccessories;  // not read
  std::vector<std::string> LevelObjectives;                    // not read
  std::vector<int> MissionCash;
  std::vector<float> MissionTime;  // not read
  engine::Ref<engine::Text> MissionReward;
  engine::Ref<engine::Text> TotalCoins;
  int killed = 0;
  bool called = false;
  float TotalGameTime = 0;
  float TimeTaken = 0;
  int TotalTime = 0;
  int TotalRtime = 0;
  engine::Ref<engine::Text> TimeRemaining;
  bool timerStart = false;
  engine::Ref<engine::GameObject> actionBtn;
  engine::Ref<engine::GameObject> arrestedAnim;
  engine::Ref<FadeKorm> fadeKorm;
  engine::Ref<InstantiateTest> PoliceCarCall;  // not read here
  engine::Ref<engine::Text> checkPointText;
  engine::Ref<engine::GameObject> checkCountershow;
  bool isMissionStart = false;
  engine::Ref<engine::Component> storeManager;  // not read here
  engine::Ref<engine::GameObject> loading;
  engine::Ref<engine::AudioSource> SoundManagerCustom;
  std::vector<engine::Ref<engine::GameObject>> myWeapon;
  engine::Ref<engine::GameObject> controlUI;  // not read
  engine::Ref<engine::GameObject> inventoryUI;
  engine::Ref<engine::GameObject> touchPadZ;
  engine::Ref<engine::GameObject> tankShootBtn;
  engine::Ref<engine::GameObject> misssionObjectiveText;

  // ---- Scene buttons and calls from other components.
  void AcceptButton();
  void Decline();
  void Pause();
  void Resume();
  void Restart();
  void HOme();
  void NextMission();
  void MissionCompletedFunction();
  void GameOverFunction();
  void GameOverArrested();
  void ShowGameOverPanel();
  void GangsterKilled();
  void timerStartForCar(bool status, float gameTimeTotal);
  void setWeapon(int x);
  void dropWeapon();
  void inventoryOn();
  void inventoryOff();
  void shootTank() {}
  void tankTouchPad(bool status);
  void missionObjectiveInGameplay();
  void OnWatchVideo();

  // ---- What a mission run has come to.
  enum class Outcome { None, Completed, Failed };
  Outcome outcome() const { return outcome_; }
  // The cash the current mission pays (0 when the list has no entry for it).
  int missionCash() const;
  // Kills that complete a mission, by mission number; 0: kills never complete it.
  static int killTarget(int mission);
  // The countdown as "m:ss", never below "0:00".
  static std::string countdownText(float secondsLeft);
  // The mission number this manager's engine plays.
  int mission() const;

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  static int randomMission(engine::Engine& e);
  void requestInterstitial();
  void loadScene(const std::string& name);
  bool decide(Outcome outcome, const char* what);

  Outcome outcome_ = Outcome::None;
  missions::OnceLog log_;
  engine::SubscriptionId playerDeadWatch_ = 0, enemyDeadWatch_ = 0, actionWatch_ = 0;
};
