/*
 * Runs one mission from scene load to its outcome. awake() fixes the mission number, which
 * start(), AcceptButton(), the kill count and the cash lookup then use as their key into
 * per-mission data. Completion and failure requests come from buttons, other components, shooter
 * events and the countdown, and all pass through decide(), which lets just one through. Progress
 * crosses scene loads in the stored preference, while the outcome lives in this object.
 */
#include "game/missions/CustomGameManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "game/missions/FadeKorm.h"
#include "game/missions/InstantiateTest.h"
#include "game/missions/MissionAds.h"
#include "game/missions/MissionPoint.h"
#include "game/missions/UIGamePlayManager.h"
#include "game/state/Constants.h"
#include "game/state/PreferenceKeys.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShooterHooks.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/WeaponCollection.h"
#include "kits/shooter/WeaponManager.h"

using engine::Prefs;

// "ShowGameOverPanel" and "MissionCompletedFunction" are also passed to invoke() as strings, so
// those names must stay in step.
SKYWAY_REGISTER(CustomGameManager)
    .method("AcceptButton", &CustomGameManager::AcceptButton)
    .method("Decline", &CustomGameManager::Decline)
    .method("Pause", &CustomGameManager::Pause)
    .method("Resume", &CustomGameManager::Resume)
    .method("Restart", &CustomGameManager::Restart)
    .method("HOme", &CustomGameManager::HOme)
    .method("NextMission", &CustomGameManager::NextMission)
    .method("MissionCompletedFunction", &CustomGameManager::MissionCompletedFunction)
    .method("GameOverFunction", &CustomGameManager::GameOverFunction)
    .method("GameOverArrested", &CustomGameManager::GameOverArrested)
    .method("ShowGameOverPanel", &CustomGameManager::ShowGameOverPanel)
    .method("GangsterKilled", &CustomGameManager::GangsterKilled)
    .method("timerStartForCar", &CustomGameManager::timerStartForCar)
    .method("setWeapon", &CustomGameManager::setWeapon)
    .method("dropWeapon", &CustomGameManager::dropWeapon)
    .method("inventoryOn", &CustomGameManager::inventoryOn)
    .method("inventoryOff", &CustomGameManager::inventoryOff)
    .method("shootTank", &CustomGameManager::shootTank)
    .method("tankTouchPad", &CustomGameManager::tankTouchPad)
    .method("missionObjectiveInGameplay", &CustomGameManager::missionObjectiveInGameplay)
    .method("OnWatchVideo", &CustomGameManager::OnWatchVideo);

void CustomGameManager::describe(engine::Fields& f) {
  f("Player", Player)("Tomy", Tomy)("playerMaterial", playerMaterial)(
      "MissionObjects", MissionObjects)("MissionStartObject", MissionStartObject)(
      "MissionEndObject", MissionEndObject)("Vehicles", Vehicles)("SpawnPoint", SpawnPoint)(
      "ShowHidePanel", ShowHidePanel)("MissionHandlerPanel", MissionHandlerPanel)(
      "PausePanel", PausePanel)("CongratulationScreen", CongratulationScreen)(
      "MissionFailedPanel", MissionFailedPanel)("playerTextures", playerTextures)(
      "PlayerAccessories", PlayerAccessories)("LevelObjectives", LevelObjectives)(
      "MissionCash", MissionCash)("MissionTime", MissionTime)("MissionReward", MissionReward)(
      "TotalCoins", TotalCoins)("killed", killed)("called", called)(
      "TotalGameTime", TotalGameTime)("TimeTaken", TimeTaken)("TotalTime", TotalTime)(
      "TotalRtime", TotalRtime)("TimeRemaining", TimeRemaining)("timerStart", timerStart)(
      "actionBtn", actionBtn)("arrestedAnim", arrestedAnim)("fadeKorm", fadeKorm)(
      "PoliceCarCall", PoliceCarCall)("checkPointText", checkPointText)(
      "checkCountershow", checkCountershow)("isMissionStart", isMissionStart)(
      "storeManager", storeManager)("loading", loading)("SoundManagerCustom", SoundManagerCustom)(
      "myWeapon", myWeapon)("controlUI", controlUI)("inventoryUI", inventoryUI)(
      "touchPadZ", touchPadZ)("tankShootBtn", tankShootBtn)(
      "misssionObjectiveText", misssionObjectiveText);
}

int CustomGameManager::randomMission(engine::Engine& e) {
  return e.random().range(0, kMissionCount);
}

// This is the number chosen in awake(), not the stored preference. The two differ after
// NextMission(), which changes only the preference.
int CustomGameManager::mission() const {
  return currentMissionNumber.get(gameObject().engine());
}

// One kill wins missions 1 and 5, three win 6 and 7, and five win 4. A result of 0 makes
// GangsterKilled() stop before it touches the counter or completes anything.
int CustomGameManager::killTarget(int mission) {
  switch (mission) {
    case 1:
    case 5:
      return 1;
    case 4:
      return 5;
    case 6:
    case 7:
      return 3;
    default:
      return 0;  // 0, 2, 3 and 8 are not won by kills
  }
}

// Whole seconds are cut off, not rounded, so 59.9 gives "0:59" and never "0:60". For 125.7 the
// minutes are 2 and the remainder 5.7 becomes 05, giving "2:05".
std::string CustomGameManager::countdownText(float secondsLeft) {
  // A run-out countdown reads 0:00 rather than a negative time.
  const double t = secondsLeft > 0 ? static_cast<double>(secondsLeft) : 0.0;
  const double minutes = std::floor(t / 60.0);
  const double seconds = std::trunc(std::fmod(t, 60.0));
  return fmt::format("{:.0f}:{:02.0f}", minutes, seconds);
}

// The lookup writes to log_ to report a missing entry, so constness is cast away for that alone.
int CustomGameManager::missionCash() const {
  auto& self = const_cast<CustomGameManager&>(*this);
  return missions::valueOf(MissionCash, mission(), "CustomGameManager.MissionCash", self.log_, 0);
}

// The mission number must be settled before the spawn lookup and before Instance is claimed, so
// that code reaching the manager through Instance finds a valid number.
void CustomGameManager::awake() {
  engine::Engine& e = gameObject().engine();
  // A scene left while paused must not start frozen.
  engine::Time::setTimeScale(1);
  // Out of range either way (a stored 9 after the last mission, or a damaged save): play a
  // random mission and keep it, so the next start plays the same one.
  const int stored = Prefs::getInt(PreferenceKeys::CurrentMission, 0);
  if (stored > 8 || stored < 0) Prefs::setInt(PreferenceKeys::CurrentMission, randomMission(e));
  int& number = currentMissionNumber.get(e);
  number = Prefs::getInt(PreferenceKeys::CurrentMission, 0);
  // Guards against the stored value still being out of range when read back. This pick is used for
  // the current scene but not saved.
  if (number > 8 || number < 0) number = randomMission(e);
  engine::Log::info(fmt::format("CurrentMission {}", number));
  // Without a spawn point or a player, the player keeps the position given by the scene.
  if (engine::Transform* spawn =
          missions::entryOf(SpawnPoint, number, "CustomGameManager.SpawnPoint", log_)) {
    if (engine::GameObject* player = missions::refOf(Player, "CustomGameManager.Player", log_)) {
      player->transform().setPosition(spawn->position());
      player->transform().setRotation(spawn->rotation());
    }
  }
  Instance.claim(*this);
}

// Switches on the mission's objects at load; the vehicle and start object wait for AcceptButton().
void CustomGameManager::start() {
  isMissionStart = false;
  Prefs::setFloat(PreferenceKeys::MouseSensitivity, 1.5f);
  called = false;
  if (engine::GameObject* objects =
          missions::entryOf(MissionObjects, mission(), "CustomGameManager.MissionObjects", log_))
    objects->setActive(true);
  // Music is muted when the preference is 0, which is also the default when nothing is stored.
  if (engine::AudioSource* music = SoundManagerCustom.get())
    music->setMute(Prefs::getInt(PreferenceKeys::PlayMusics, 0) == 0);
}

// The callbacks capture this object directly, so they must not outlive it. The ids are kept for
// onDisable(), which removes all three.
void CustomGameManager::onEnable() {
  // The shooter kit's hooks: the player's death fails the mission, an enemy's death counts, and
  // its generic action shows the action button.
  auto& hooks = shooter::ShooterHooks::current();
  playerDeadWatch_ = hooks.onPlayerDead.subscribe([this](shooter::Health&) {
    engine::Log::info("PlayerDead");
    GameOverFunction();
  });
  enemyDeadWatch_ = hooks.onEnemyDead.subscribe([this](shooter::Health&) { GangsterKilled(); });
  actionWatch_ = hooks.onActionButton.subscribe([this](bool show) {
    if (engine::GameObject* b = actionBtn.get()) b->setActive(show);
  });
}

void CustomGameManager::onDisable() {
  auto& hooks = shooter::ShooterHooks::current();
  hooks.onPlayerDead.unsubscribe(playerDeadWatch_);
  hooks.onEnemyDead.unsubscribe(enemyDeadWatch_);
  hooks.onActionButton.unsubscribe(actionWatch_);
  // Clearing the ids leaves no stale subscription behind for the next enable.
  playerDeadWatch_ = enemyDeadWatch_ = actionWatch_ = 0;
}

void CustomGameManager::onDestroy() { Instance.release(*this); }

// The coin text is refreshed each frame, even when no countdown runs. The rest needs timerStart,
// which decide() clears once the run has an outcome.
void CustomGameManager::update() {
  if (engine::Text* coins = TotalCoins.get())
    coins->setText("$" + std::to_string(Constants::GetTotalCash()));
  if (!timerStart) return;
  const float dt = engine::Time::deltaTime();
  TotalGameTime -= dt;
  TimeTaken += dt;
  // The integer copies drop the fraction; the float values remain the ones that are counted.
  TotalTime = static_cast<int>(TotalGameTime);
  TotalRtime = static_cast<int>(TimeTaken);
  if (engine::Text* t = TimeRemaining.get()) t->setText(countdownText(TotalGameTime));
  // The test is strict, so a countdown at exactly 0 lasts one more frame. The text already reads
  // 0:00 by then.
  if (TotalGameTime < 0) GameOverFunction();
}

// Starts the mission the player accepted. The start object is looked up for every mission, the
// check-point counter is shown only for missions 0 to 2 when the mission point asks for it, and a
// vehicle appears only for 0 and 2.
void CustomGameManager::AcceptButton() {
  const int n = mission();
  engine::Log::info(fmt::format("AcceptButton: mission {}", n));
  if (n > 8 || n < 0) return;
  isMissionStart = true;
  const MissionPoint* point = MissionPoint::instance.get(gameObject().engine());
  const bool showCounter = point && point->isCheckCount;
  if (n <= 2 && showCounter)
    missions::setActive(checkCountershow, true, "CustomGameManager.checkCountershow", log_);
  if (n == 0 || n == 2)
    if (engine::GameObject* v = missions::entryOf(Vehicles, n, "CustomGameManager.Vehicles", log_))
      v->setActive(true);
  if (engine::GameObject* s = missions::entryOf(MissionStartObject, n,
                                                "CustomGameManager.MissionStartObject", log_))
    s->setActive(true);
  missions::setActive(MissionHandlerPanel, false, "CustomGameManager.MissionHandlerPanel", log_);
  if (n == 0) engine::Log::info("here");
}

void CustomGameManager::loadScene(const std::string& name) {
  // Every scene change leaves time running.
  engine::Time::setTimeScale(1);
  gameObject().engine().sceneManager().loadScene(name);
}

void CustomGameManager::requestInterstitial() {
  missions::MissionAds::requestInterstitial(gameObject().engine());
}

void CustomGameManager::Decline() { loadScene("MainMenuWendle"); }

// Stops game time until Resume(). The buttons that leave the scene set the time scale back to 1
// themselves, so a paused game can be left directly.
void CustomGameManager::Pause() {
  engine::Log::info("pause");
  engine::Time::setTimeScale(0);
  requestInterstitial();
  missions::setActive(PausePanel, true, "CustomGameManager.PausePanel", log_);
}

void CustomGameManager::Resume() {
  engine::Time::setTimeScale(1);
  missions::setActive(PausePanel, false, "CustomGameManager.PausePanel", log_);
}

// Nothing here resets the kills, countdown or outcome. They start afresh with the manager of the
// newly loaded scene.
void CustomGameManager::Restart() {
  engine::Time::setTimeScale(1);
  requestInterstitial();
  missions::setActive(loading, true, "CustomGameManager.loading", log_);
  loadScene("gameplay");
}

void CustomGameManager::HOme() {
  engine::Time::setTimeScale(1);
  requestInterstitial();
  missions::setActive(loading, true, "CustomGameManager.loading", log_);
  loadScene("MainMenuOlvy");
}

// Only the stored number advances, and the next scene's awake() reads it. After mission 8 the
// stored value is 9, which awake() replaces with a random mission. The saturating addition keeps a
// huge stored value from wrapping to a negative one.
void CustomGameManager::NextMission() {
  Prefs::setInt(PreferenceKeys::CurrentMission,
                engine::math::saturatingAdd(Prefs::getInt(PreferenceKeys::CurrentMission, 0), 1));
  requestInterstitial();
  engine::Time::setTimeScale(1);
  gameObject().engine().sceneManager().loadScene(2);
}

// Callers must ask this before doing anything visible or paying, and stop when it returns false.
// For example, an arrest after a completion is logged and dropped, leaving outcome_ as Completed.
// Nothing sets outcome_ back to None, so one manager handles one run.
bool CustomGameManager::decide(Outcome outcome, const char* what) {
  if (outcome_ != Outcome::None) {
    engine::Log::info(fmt::format("Mission {} already {}: {} ignored", mission(),
                                  outcome_ == Outcome::Completed ? "completed" : "failed", what));
    return false;
  }
  outcome_ = outcome;
  // The run is over: the countdown must not fail a completed mission or fail it again.
  timerStart = false;
  return true;
}

void CustomGameManager::MissionCompletedFunction() {
  if (!decide(Outcome::Completed, "completion")) return;
  missions::setActive(CongratulationScreen, true, "CustomGameManager.CongratulationScreen", log_);
  // The amount is read once, so the reward shown and the cash paid are the same.
  const int cash = missionCash();
  if (engine::Text* reward = MissionReward.get()) reward->setText("$" + std::to_string(cash));
  Constants::SetTotalCash(cash);
  requestInterstitial();
}

// The failure is final at once, although its panel appears three seconds later. A completion
// arriving in between is refused.
void CustomGameManager::GameOverFunction() {
  if (!decide(Outcome::Failed, "failure")) return;
  invoke("ShowGameOverPanel", 3.0f);
}

// Works as GameOverFunction() does, with a fade started first. A missing fade object does not hold
// back the panel.
void CustomGameManager::GameOverArrested() {
  if (!decide(Outcome::Failed, "arrest")) return;
  if (FadeKorm* fade = missions::refOf(fadeKorm, "CustomGameManager.fadeKorm", log_))
    fade->fadeIn();
  invoke("ShowGameOverPanel", 3.0f);
}

// The flag limits the interstitial request to one per scene, while the panel itself may be shown
// again.
void CustomGameManager::ShowGameOverPanel() {
  missions::setActive(MissionFailedPanel, true, "CustomGameManager.MissionFailedPanel", log_);
  if (!called) {
    called = true;
    requestInterstitial();
  }
}

// Kills are counted in every mission, even those without a target. The display is capped, so a
// fourth kill against a target of 3 still shows 3 of 3. Completion is only requested three seconds
// after the deciding kill, so a player death or arrest within that time fails the mission instead.
void CustomGameManager::GangsterKilled() {
  killed += 1;
  const int target = killTarget(mission());
  if (target <= 0) return;
  // The HUD's kill counter, when the scene has one.
  if (UIGamePlayManager* hud = UIGamePlayManager::Instance.get(gameObject().engine()))
    hud->UpdateTargetKillsCount(std::min(killed, target), target);
  // Equality, so only the kill that reaches the target completes.
  if (killed == target) invoke("MissionCompletedFunction", 3.0f);
}

// Sets the remaining time whether it starts or stops the countdown. TimeTaken is not reset, so it
// adds up over several countdowns.
void CustomGameManager::timerStartForCar(bool status, float gameTimeTotal) {
  timerStart = status;
  TotalGameTime = gameTimeTotal;
}

// Everything is hidden and the right hand cleared before the new weapon is looked up. An index
// without an entry therefore leaves the player unarmed.
void CustomGameManager::setWeapon(int x) {
  for (const auto& w : myWeapon)
    if (engine::GameObject* g = w.get()) g->setActive(false);
  engine::GameObject* player = missions::refOf(Player, "CustomGameManager.Player", log_);
  auto* hands = player ? player->getComponentInChildren<shooter::WeaponManager>(true) : nullptr;
  if (hands) hands->clearRightWeapon();
  engine::GameObject* weapon = missions::entryOf(myWeapon, x, "CustomGameManager.myWeapon", log_);
  if (!weapon) return;
  weapon->setActive(true);
  // Without a weapon manager the chosen object is still shown, but nothing is assigned to the
  // hand.
  if (!hands) return;
  hands->setRightWeapon(weapon);
  // The same object fills both the ordinary and the melee slot.
  hands->setRightMeleeWeapon(weapon);
}

// Hides all the listed weapon objects even when the player has no weapon collection to drop from.
void CustomGameManager::dropWeapon() {
  for (const auto& w : myWeapon)
    if (engine::GameObject* g = w.get()) g->setActive(false);
  engine::GameObject* player = missions::refOf(Player, "CustomGameManager.Player", log_);
  if (auto* c = player ? player->getComponentInChildren<shooter::WeaponCollection>(true) : nullptr)
    c->dropWeapon();
}

void CustomGameManager::inventoryOn() {
  missions::setActive(inventoryUI, true, "CustomGameManager.inventoryUI", log_);
}

void CustomGameManager::inventoryOff() {
  missions::setActive(inventoryUI, false, "CustomGameManager.inventoryUI", log_);
}

// The touch pad and the shoot button switch together, so the tank controls appear and disappear as
// one.
void CustomGameManager::tankTouchPad(bool status) {
  missions::setActive(touchPadZ, status, "CustomGameManager.touchPadZ", log_);
  missions::setActive(tankShootBtn, status, "CustomGameManager.tankShootBtn", log_);
}

void CustomGameManager::missionObjectiveInGameplay() {
  missions::setActive(misssionObjectiveText, true, "CustomGameManager.misssionObjectiveText",
                      log_);
}

void CustomGameManager::OnWatchVideo() {
  missions::MissionAds::watchVideoFor(gameObject().engine());
}
