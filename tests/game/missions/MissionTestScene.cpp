/*
 * Sets up the small gameplay scene in which the mission tests run. The constructor starts the
 * services and loads "gameplay" with a builder for empty scenes; build then adds the player,
 * panels, texts and mission objects and wires a game manager to them. A test usually constructs
 * the scene, calls build, and then steps the engine with frames or seconds, which use a fixed
 * frame length. What build makes is kept in members, so that tests and their wire callbacks can
 * reach it directly.
 */
#include "tests/game/missions/MissionTestScene.h"

#include "app/SceneList.h"
#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/ads/AdsManager.h"

namespace missionstest {

using engine::GameObject;
using engine::Vector3;

MissionScene::MissionScene() {
  engine.addService<engine::InputSystem>();
  engine.addService<engine::PhysicsWorld>();
  engine.addService<engine::NavigationService>();
  engine.addService<engine::AnimatorService>();
  engine.addService<engine::AudioMixer>();
  engine.addService<engine::TemplateLibrary>();
  auto& sdk = engine.addService<ads::AdSdk>();
  // Shown and failed adverts raise the same counter, so tests count requests without depending on
  // the outcome. The handlers capture this, so the fixture must stay at one address while the
  // engine runs.
  sdk.interstitialShowSucceeded.subscribe([this] { ++interstitials_; });
  sdk.interstitialShowFailed.subscribe([this](const ads::AdError&) { ++interstitials_; });
  engine.sceneManager().setBuildList(app::buildList());
  engine.sceneManager().setBuilder(std::make_shared<EmptyScenes>());
  engine.sceneManager().loadSceneImmediately("gameplay");
}

// The flag is the object's own: a child made active under a hidden parent appears once the parent
// is shown.
GameObject* MissionScene::make(const std::string& name, bool active, GameObject* parent) {
  GameObject* g = GameObject::create(name);
  if (parent) g->transform().setParent(&parent->transform(), false);
  g->setActive(active);
  return g;
}

engine::Text* MissionScene::text(const std::string& name, GameObject* parent) {
  return make(name, true, parent)->addComponent<engine::Text>();
}

void MissionScene::build(Options o) {
  // Stored before the scene's components are made, so the number is in place when they look for
  // it.
  if (o.stored) engine::Prefs::setInt("CurrentMission", *o.stored);
  if (o.withAds) {
    // The advert manager of the splash scene: once it has started, its hand-over to the main
    // menu is called off, since this scene stands in for the gameplay scene it serves.
    auto* ads = make("AdsManager")->addComponent<AdsManager>([](AdsManager& a) {
      a.AppKey = "test";
      a.surviveSceneLoads = false;
    });
    frames(1);
    ads->cancelInvoke("Delay");
  }
  // Lives until build returns, so it covers the objects, the manager's wiring and the wire
  // callback. The frame for the adverts has to run before it.
  engine::Engine::LifecycleBatch batch(engine);
  player = make("Player");
  player->setTag("Player");
  showHide = make("ShowHidePanel", false);
  offer = make("MissionHandlerPanel", false);
  pause = make("PausePanel", false);
  completed = make("CongratulationScreen", false);
  failed = make("MissionFailedPanel", false);
  loading = make("Loading", false);
  counter = make("CheckCounter", false);
  actionBtn = make("ActionButton", false);
  arrested = make("ArrestedAnim", false);
  coins = text("TotalCoins");
  reward = text("MissionReward", completed);
  timeLeft = text("TimeRemaining");
  checkText = text("CheckPointText", counter);
  // The same n in each vector belongs to one mission. Start and end are children of the mission
  // object; vehicle and spawn stand alone. Call build once per scene: a second call would append,
  // while the wiring below reads from the front.
  for (int n = 0; n < o.missionCount; ++n) {
    const std::string id = std::to_string(n);
    objects.push_back(make("Mission" + id, false));
    starts.push_back(make("Start" + id, false, objects.back()));
    ends.push_back(make("End" + id, false, objects.back()));
    vehicles.push_back(make("Vehicle" + id, false));
    spawns.push_back(make("Spawn" + id));
    // Spawns stand 10 apart, mission 2 at x = 20, so a position tells which mission was used. The
    // mission point's trigger, of radius 2, is 35 from the nearest spawn.
    spawns.back()->transform().setPosition(Vector3{10.0f * static_cast<float>(n), 0, 5});
  }
  if (o.withMissionPoint) {
    GameObject* p = make("MissionPoint");
    p->transform().setPosition(Vector3{0, 0, -30});
    p->addComponent<engine::SphereCollider>([](engine::SphereCollider& c) {
      c.setIsTrigger(true);
      c.setRadius(2.0f);
    });
    point = p->addComponent<MissionPoint>();
  }
  manager = make("GameManager")->addComponent<CustomGameManager>([&](CustomGameManager& m) {
    m.Player = player;
    for (int n = 0; n < o.missionCount; ++n) {
      m.MissionObjects.emplace_back(objects[n]);
      m.MissionStartObject.emplace_back(starts[n]);
      m.MissionEndObject.emplace_back(ends[n]);
      m.Vehicles.emplace_back(vehicles[n]);
      m.SpawnPoint.emplace_back(&spawns[n]->transform());
    }
    // Takes at most one amount per mission. The minimum keeps the end within cash when there are
    // more missions than amounts.
    m.MissionCash.assign(cash.begin(), cash.begin() + std::min<size_t>(cash.size(), o.missionCount));
    m.ShowHidePanel = showHide;
    m.MissionHandlerPanel = offer;
    m.PausePanel = pause;
    m.CongratulationScreen = completed;
    m.MissionFailedPanel = failed;
    m.loading = loading;
    m.checkCountershow = counter;
    m.checkPointText = checkText;
    m.actionBtn = actionBtn;
    m.arrestedAnim = arrested;
    m.TotalCoins = coins;
    m.MissionReward = reward;
    m.TimeRemaining = timeLeft;
  });
  // Runs last, when the members and the manager are set, so a callback can build on them, as the
  // pause screen test does with the pause panel.
  if (o.wire) o.wire(*this);
}

void MissionScene::frames(int n) { engine.run(n, kFrame); }

// Adding 0.5 rounds to the nearest whole frame. 1.1 s at 0.02 s is 55 frames, even if the division
// comes out just under 55.
void MissionScene::seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

}  // namespace missionstest
