// The nine missions as the gameplay scene file lays them out: each mission's objects, start
// object and mission point, its check points and gangsters on the navigation mesh, the panels
// on a 1280 x 720 screen, the offer accepted by a finger on its button, and the drive
// missions' cars, points on the road and passengers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficSystem.h"
#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Asset.h"
#include "engine/core/Layers.h"
#include "engine/input/InputSystem.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/LaneRoute.h"
#include "game/city/CityGenerator.h"
#include "game/missions/CheckPointsVehicle.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionEndScript.h"
#include "game/missions/MissionPoint.h"
#include "game/missions/MissionStartScript.h"
#include "game/missions/UIGamePlayManager.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/VehicleTemplates.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/VehiclePhysics.h"
#include "tests/game/missions/MissionTestScene.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

using engine::GameObject;

// Loads the real gameplay scene from the content directory instead of building objects by hand. A
// test calls load() first, since the manager pointer is null until then, and the scene is then
// stepped at 60 frames a second.
class GameplayMissions : public ::testing::Test {
 protected:
  void load(int mission) {
    // Without the variable, content is looked for under the working directory, so the test has to
    // be started from the source root.
    const char* root = std::getenv("SKYWAY_SOURCE_DIR");
    const std::string content = std::string(root ? root : ".") + "/content";
    engine::AssetLibrary::instance().setRoot(content);
    // Stored before the scene is loaded, because the manager takes its mission from it: load(5)
    // leaves manager->mission() at 5.
    engine::Prefs::setInt("CurrentMission", mission);
    skyway_test::addGameplayServices(engine);
    engine.sceneManager().setBuildList({{2, "gameplay"}});
    auto builder = std::make_shared<engine::JsonSceneBuilder>(content);
    engine.sceneManager().setBuilder(builder);
    ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("gameplay")) << builder->lastError();
    // A load that reports success must also have left no error text behind.
    ASSERT_EQ(builder->lastError(), "");
    // One frame passes before the manager is looked up through its instance.
    engine.step(kFrame);
    manager = CustomGameManager::Instance.get(engine);
    ASSERT_NE(manager, nullptr);
  }
  // Runs after each test of this fixture and of DriveMissions, so a service the scene asks for
  // must be added in addGameplayServices or the test fails.
  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }
  // The 1.0 is the search distance, so a point slightly above or beside the mesh still counts. The
  // hit itself is not used.
  static bool onMesh(const engine::Vector3& p) {
    engine::NavMeshHit hit;
    return engine::NavMesh::samplePosition(p, hit, 1.0f, engine::NavMesh::kAllAreas);
  }
  engine::Rect rectOf(GameObject* g) {
    return g->getComponent<engine::RectTransform>()->screenRect();
  }
  // A rectangle that exactly touches the screen's edge still counts as on it.
  static bool onScreen(const engine::Rect& r) {
    return r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= 1280 && r.yMax() <= 720;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  // Members are destroyed in reverse order, so the preferences and the log capture outlive the
  // engine and are still there while its objects shut down.
  missionstest::MemoryPrefs prefs;
  engine::LogCapture log;
  engine::Engine engine;
  CustomGameManager* manager = nullptr;
};

TEST_F(GameplayMissions, EveryMissionHasItsObjectsPointAndCash) {
  load(0);
  // The sizes are asserted before the loop because it indexes all four lists up to 8.
  ASSERT_EQ(manager->MissionObjects.size(), 9u);
  ASSERT_EQ(manager->MissionStartObject.size(), 9u);
  ASSERT_EQ(manager->SpawnPoint.size(), 9u);
  ASSERT_EQ(manager->MissionCash.size(), 9u);
  for (int n = 0; n < 9; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(manager->MissionObjects[n]);
    EXPECT_TRUE(manager->MissionStartObject[n]);
    EXPECT_GT(manager->MissionCash[n], 0);
    EXPECT_TRUE(onMesh(manager->SpawnPoint[n]->position()));
    EXPECT_NE(manager->MissionObjects[n]->getComponentInChildren<MissionPoint>(true), nullptr);
    // Missions 0, 2 and 3 have an end object. The list may be shorter than nine, so a missing slot
    // is read as having none; the size test comes first to keep the index in range.
    EXPECT_EQ(manager->MissionEndObject.size() > static_cast<size_t>(n) && manager->MissionEndObject[n],
              n == 0 || n == 2 || n == 3);
  }
  EXPECT_TRUE(manager->Vehicles[0] && manager->Vehicles[2]);
  // The current mission's objects are switched on at load and the next mission's are not.
  EXPECT_TRUE(manager->MissionObjects[0]->activeSelf());
  EXPECT_FALSE(manager->MissionObjects[1]->activeSelf());
  EXPECT_NE(UIGamePlayManager::Instance.get(engine), nullptr);
}

// These five are the missions absent from kDriveMissions. With mission 0 loaded their objects may
// be switched off, so the searches pass true to include inactive ones.
TEST_F(GameplayMissions, OnFootMissionsStandOnTheNavigationMesh) {
  load(0);
  for (int n : {1, 4, 5, 6, 7}) {
    SCOPED_TRACE(n);
    GameObject* objects = manager->MissionObjects[n].get();
    auto* point = objects->getComponentInChildren<MissionPoint>(true);
    EXPECT_TRUE(onMesh(point->transform().position()));
    for (const auto& cp : point->levelCheckPoints) EXPECT_TRUE(onMesh(cp->transform().position()));
    // Spawn places are found by tag under the start object at any depth, so a new one placed in
    // the scene is checked without changing this test.
    for (const auto* c : manager->MissionStartObject[n]->getComponentsInChildren<engine::Transform>(true))
      if (c->gameObject().compareTag("MissionEnemySpawn")) {
        EXPECT_TRUE(onMesh(c->position())) << c->gameObject().name();
      }
  }
}

TEST_F(GameplayMissions, AcceptingAKillMissionBringsItsGangAndHudGroup) {
  load(5);
  EXPECT_EQ(manager->mission(), 5);
  GameObject* offer = manager->MissionHandlerPanel.get();
  // The panel is switched on directly, in place of walking the player to the mission point, and
  // given a frame before its button's rectangle is read.
  offer->setActive(true);
  engine.step(kFrame);
  // A finger on the accept button, as on a phone.
  const engine::Rect accept = rectOf(engine.findObject("OfferAccept"));
  EXPECT_TRUE(onScreen(accept));
  auto& events = engine.service<engine::EventSystem>();
  // Pressing and releasing at the same spot makes a click through the event system, so the test
  // also fails if something covers the button.
  events.pointerDown(accept.center(), 1);
  events.pointerUp(accept.center(), 1);
  engine.step(kFrame);
  engine.step(kFrame);
  EXPECT_TRUE(manager->isMissionStart);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_EQ(engine.findObjectsWithTag("Enemy").size(), 4u + 1u);  // the arena's four and the boss
  // The capture was created before the engine, so this covers scene loading as well as the
  // acceptance.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
  EXPECT_TRUE(engine.findObject("GangsterKills")->activeSelf());
  EXPECT_FALSE(engine.findObject("Delivery"));
  EXPECT_TRUE(engine.findObject("MissionObjective")->activeSelf());
}

TEST_F(GameplayMissions, ThePanelsFitATouchScreen) {
  load(1);
  for (const char* name : {"MissionOffer", "PausePanel", "MissionCompleted", "MissionFailed",
                           "PlayerDown", "MissionCall", "CallerPanel"}) {
    SCOPED_TRACE(name);
    GameObject* g = nullptr;
    // Walks the scene's own object list so that panels that are switched off are found too.
    for (const auto& o : engine.activeScene().objects())
      if (o->name() == name) g = o.get();
    ASSERT_NE(g, nullptr);
    g->setActive(true);
    const engine::Rect r = rectOf(g);
    EXPECT_TRUE(onScreen(r));
    EXPECT_GE(r.width, 600);
    for (auto* b : g->getComponentsInChildren<engine::Button>(true)) {
      const engine::Rect br = b->gameObject().getComponent<engine::RectTransform>()->screenRect();
      // The shorter side counts: a 200 x 50 button would fail although it is wide.
      EXPECT_GE(std::min(br.width, br.height), 60) << b->gameObject().name();
    }
    // Switched off again so that the panels are measured one at a time.
    g->setActive(false);
  }
}

}  // namespace

namespace {

// The water boundary of the city: the player carried past it fails the mission, and getting off
// the ground inside it (switching the player off, as boarding an aircraft does) ends nothing.
TEST_F(GameplayMissions, LeavingTheWaterBoundaryFailsTheMissionOnce) {
  load(1);
  GameObject* player = engine.findWithTag("Player");
  GameObject* water = engine.findObject("WaterBoundary");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(water, nullptr);
  // Half a second for the player to be registered inside the boundary before being switched off.
  engine.run(30, kFrame);
  player->setActive(false);
  engine.run(5, kFrame);
  player->setActive(true);
  engine.run(5, kFrame);
  // Switching off and on again inside the boundary must not be taken for leaving it.
  EXPECT_EQ(manager->outcome(), CustomGameManager::Outcome::None);

  const engine::Bounds box = water->getComponent<engine::Collider>()->bounds();
  // Beyond the box's far corner by 50 on both x and z, so the player is outside whichever side is
  // tested.
  player->transform().setPosition(box.max() + engine::Vector3(50, 0, 50));
  engine.run(5, kFrame);
  EXPECT_EQ(manager->outcome(), CustomGameManager::Outcome::Failed);
  // The outcome is set within a few frames, but the panel is given 200 frames, about 3.3 seconds,
  // to appear.
  engine.run(200, kFrame);
  EXPECT_TRUE(manager->MissionFailedPanel->activeInHierarchy());
}

}  // namespace

namespace {

using engine::Vector3;

// The missions played at the wheel, with their points in the order they are driven to.
struct DriveMissionCase {
  // Zero-based, the same index the manager's lists use.
  int mission;
  std::vector<const char*> route;   // trigger objects, driven through in this order
  std::vector<const char*> placed;  // delivery and drop places, on the road as well
};
// The names must match the scene's objects. Some, such as "FirstAidKit" and "Drop", occur in
// several missions, so they are looked up beneath their own mission's objects.
const DriveMissionCase kDriveMissions[] = {
    {0, {"Start0", "End0"}, {"FirstAidKit", "Drop"}},
    {2, {"Start2", "End2"}, {"FirstAidKit", "Drop"}},
    {3, {"Start3", "End3"}, {"Drop"}},
    {8,
     {"VehicleCheckPoint1", "VehicleCheckPoint2", "VehicleCheckPoint3", "VehicleCheckPoint4",
      "FinishLine"},
     {}},
};

// Any object of the scene by name, switched on or not, under `under` when given.
GameObject* anyNamed(engine::Engine& e, const std::string& name, GameObject* under = nullptr) {
  // The first match in scene order wins, and null is returned when there is none.
  for (const auto& o : e.activeScene().objects())
    if (o->name() == name && (!under || o->transform().isChildOf(under->transform())))
      return o.get();
  return nullptr;
}

// Looks through inactive children too and leaves out the root itself. The callback returns false
// once a match is found. The cast only undoes the const that visit() adds, as the root was passed
// in as non-const.
GameObject* taggedChild(GameObject& root, const char* tag) {
  GameObject* found = nullptr;
  root.visit(true, [&](const GameObject& g) {
    if (&g != &root && g.compareTag(tag)) found = const_cast<GameObject*>(&g);
    return found == nullptr;
  });
  return found;
}

class DriveMissions : public GameplayMissions {
 protected:
  GameObject* car(int n) { return anyNamed(engine, "MissionCar" + std::to_string(n)); }
  // Needs load() to have run, since it reads the manager's MissionObjects.
  GameObject* point(int n, const char* name) {
    return anyNamed(engine, name, manager->MissionObjects[static_cast<size_t>(n)].get());
  }
  // Puts the car, driven by the player, on the road at `at` facing `yaw`, and lets it settle.
  void park(GameObject* c, const Vector3& at, float yaw) {
    // The mission points react to a car the player drives, so the status is set before the car is
    // moved into a trigger.
    c->getComponent<driving::TrafficAI>()->setStatus(driving::TrafficStatus::PlayerDriven);
    // Placed 0.1 above its ride height so that it drops onto its wheels instead of starting inside
    // the road.
    c->transform().setPositionAndRotation(at + Vector3{0, VehicleTemplates::kCarRideHeight + 0.1f, 0},
                                          engine::math::euler(0, yaw, 0));
    engine.run(3, kFrame);
  }
};

TEST_F(DriveMissions, EachHasARealCarParkedAtTheKerbForTheMissionPoints) {
  load(0);
  // The manager's own vehicle slots must refer to the same cars the name lookup finds.
  EXPECT_EQ(manager->Vehicles[0].get(), car(0));
  EXPECT_EQ(manager->Vehicles[2].get(), car(2));
  for (const DriveMissionCase& k : kDriveMissions) {
    SCOPED_TRACE(k.mission);
    GameObject* c = car(k.mission);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag(), "Vehicle");
    auto* board = c->getComponent<CarComponents>();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->handleTrigger && board->door && board->sitPoint);
    EXPECT_EQ(board->handleTrigger->tag(), "HandleTrigger");
    EXPECT_FALSE(board->driver) << "an empty car: nobody to throw out";
    auto* ai = c->getComponent<driving::TrafficAI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->status(), driving::TrafficStatus::EmptyEngineOff);
    EXPECT_EQ(c->getComponent<driving::VehiclePhysics>()->wheels.size(), 4u);
    EXPECT_NE(taggedChild(*c, "Parent"), nullptr);
    // Mission 8 is the one driven through numbered check points, so its car alone among the four
    // carries this component.
    EXPECT_EQ(c->getComponent<CheckPointsVehicle>() != nullptr, k.mission == 8);
    // On the pavement, facing along the lanes of the road beside it; the handle on the road.
    const Vector3 at = c->transform().position();
    EXPECT_NEAR(at.y, 0.15f + VehicleTemplates::kCarRideHeight, 0.1f);
    const driving::LaneGraph* lanes = engine.service<driving::TrafficSystem>().lanes();
    ASSERT_NE(lanes, nullptr);
    // The car's heading is passed along with its position, and a negative result would mean that
    // no lane was found.
    const int w = lanes->nearest(at, c->transform().forward());
    ASSERT_GE(w, 0);
    // The car's height is replaced by 0, which leaves the height of its body out of the distance.
    EXPECT_LT(glm::length(lanes->position(w) - Vector3{at.x, 0, at.z}), 6.0f);
    // A dot product above 0.99 allows roughly 8 degrees between the car and the lane.
    EXPECT_GT(glm::dot(lanes->direction(w), c->transform().forward()), 0.99f);
  }
}

TEST_F(DriveMissions, EveryPointLiesOnTheRoadAndTheLanesLeadThroughThemInTurn) {
  load(0);  // every mission's objects are in the scene, switched off or not
  for (const DriveMissionCase& k : kDriveMissions) {
    SCOPED_TRACE(k.mission);
    const auto& roads = engine.findObjectOfType<city::CityGenerator>()->layout().roads;
    // Tested in plan only: height is ignored, and a point exactly on a road's edge does not count.
    auto onRoad = [&](const Vector3& p) {
      for (const city::CityBox& r : roads)
        if (p.x > r.min().x && p.x < r.max().x && p.z > r.min().z && p.z < r.max().z) return true;
      return false;
    };
    std::vector<const char*> all = k.route;
    all.insert(all.end(), k.placed.begin(), k.placed.end());
    for (const char* name : all) {
      GameObject* g = point(k.mission, name);
      ASSERT_NE(g, nullptr) << name;
      EXPECT_TRUE(onRoad(g->transform().position())) << name;
    }
    // From the parked car through each point in turn, driving the way traffic may, every one
    // passed close enough that the car's body enters its trigger.
    const driving::LaneGraph& lanes = *engine.service<driving::TrafficSystem>().lanes();
    GameObject* c = car(k.mission);
    // The first leg starts from the parked car itself, so the route must also be reachable from
    // the kerb.
    Vector3 from = c->transform().position(), heading = c->transform().forward();
    for (const char* name : k.route) {
      GameObject* g = point(k.mission, name);
      std::string why;
      auto route = bot::LaneRoute::plan(lanes, from, heading, g->transform().position(), why);
      ASSERT_TRUE(route) << name << ": " << why;
      const float radius = g->getComponent<engine::SphereCollider>()->radius();
      // The 0.5 is a margin inside the trigger: with a radius of 3 the route would have to pass
      // within 2.5 of its centre.
      EXPECT_LT(route->passDistance, radius - 0.5f) << name;
      EXPECT_LT(route->lengthTo(route->passIndex), 260.0f) << name << ": no long way round";
      // The next leg begins where this one passed the point, heading along the last stretch
      // driven, so the legs must join up without turning on the spot.
      from = route->points[route->passIndex];
      heading = from - route->points[route->passIndex - 1];
    }
  }
}

TEST_F(DriveMissions, TheStartPointRidesAlongOnTheMissionCarThePlayerDrives) {
  load(0);
  manager->AcceptButton();
  engine.step(kFrame);
  GameObject* c = car(0);
  ASSERT_TRUE(c->activeInHierarchy());
  GameObject* start = point(0, "Start0");
  GameObject* end = point(0, "End0");
  // Beside it, but nobody at the wheel: nothing happens.
  c->transform().setPositionAndRotation(start->transform().position() + Vector3{1.75f, 0.8f, -1},
                                        engine::math::kIdentity);
  engine.run(5, kFrame);
  EXPECT_FALSE(end->activeSelf());
  // Driven out and back in by the player, it sets the point off.
  c->transform().setPosition(start->transform().position() + Vector3{1.75f, 0.8f, -30});
  engine.run(5, kFrame);
  park(c, start->transform().position() + Vector3{1.75f, 0, -1}, 0);
  engine.run(2, kFrame);
  // The point has been moved under the car's "Parent" child, so from here it travels with the car
  // while the end point waits on the road.
  EXPECT_EQ(start->transform().parent(), &taggedChild(*c, "Parent")->transform());
  EXPECT_TRUE(end->activeSelf());
  EXPECT_TRUE(manager->ShowHidePanel->activeSelf());
}

TEST_F(DriveMissions, MissionThreePassengersGetIntoTheCarRideInItAndGetOutAtTheDrop) {
  load(3);
  manager->AcceptButton();
  engine.step(kFrame);
  GameObject* c = car(3);
  GameObject* start = point(3, "Start3");
  GameObject* end = point(3, "End3");
  auto* script = start->getComponent<MissionStartScript>();
  GameObject* girls = script->Girls.get();
  ASSERT_NE(girls, nullptr);
  // The car stops in the lane beside the start point, heading north.
  park(c, start->transform().position() + Vector3{1.75f, 0, 0}, 0);
  // Set as soon as the driven car enters the trigger; the passengers then still have to walk over
  // and get in.
  EXPECT_TRUE(script->SitGirls);
  // 360 frames, six seconds, for them to reach the car and sit down.
  engine.run(60 * 6, kFrame);
  ASSERT_TRUE(script->passengersSeated());
  EXPECT_EQ(&girls->transform().root(), &c->transform());
  // They turn and travel with the car.
  park(c, end->transform().position() + Vector3{1.75f, 0, 30}, 180);
  const Vector3 seat = taggedChild(*c, "Parent")->transform().position();
  EXPECT_LT(glm::length(girls->transform().position() - seat), 0.05f);
  EXPECT_GT(glm::dot(girls->transform().forward(), c->transform().forward()), 0.99f);
  EXPECT_FALSE(end->getComponent<MissionEndScript>()->reached());
  // At the end point they get out: a group stands at the drop, none rides on.
  park(c, end->transform().position() + Vector3{1.75f, 0, 0}, 0);
  ASSERT_TRUE(end->getComponent<MissionEndScript>()->reached());
  const Vector3 drop = point(3, "Drop")->transform().position();
  GameObject* out = nullptr;
  // The "(Clone)" suffix marks a copy made at run time, so this is a new group and not the one
  // that rode in the car.
  for (const auto& o : engine.activeScene().objects())
    if (o->name() == "PassengerGroup(Clone)") out = o.get();
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->activeInHierarchy());
  EXPECT_EQ(out->transform().position(), drop);
  EXPECT_EQ(out->childCount(), 3u);
  // The riding group is switched off in exchange, so the passengers are not seen twice.
  EXPECT_FALSE(girls->activeInHierarchy());
  EXPECT_FALSE(script->SitGirls);
  // 130 frames, a little over two seconds, for the mission to be completed after the drop.
  engine.run(60 * 2 + 10, kFrame);
  EXPECT_EQ(manager->outcome(), CustomGameManager::Outcome::Completed);
  // The total equals the reward of mission 3 exactly, so it was paid once on top of nothing.
  EXPECT_EQ(engine::Prefs::getInt("TotalCash", 0), manager->MissionCash[3]);
}

}  // namespace
