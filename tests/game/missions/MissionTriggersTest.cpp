// Mission triggers on the real physics world: start and end points for drive missions, the
// on-foot and vehicle check-point counters, destroyable targets and the objective text.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/Prefs.h"
#include "game/missions/CheckPointsKorm.h"
#include "game/missions/CheckPointsVehicle.h"
#include "game/missions/MissionEndScript.h"
#include "game/missions/MissionStartScript.h"
#include "game/missions/ShowObjective.h"
#include "game/missions/TestDestroy.h"
#include "kits/driving/VehicleStatus.h"
#include "kits/shooter/ShooterHooks.h"
#include "kits/ui/MiniMapMarker.h"
#include "tests/game/missions/MissionTestScene.h"

namespace {

using driving::TrafficStatus;
using engine::GameObject;
using engine::Vector3;
using missionstest::MissionScene;

// Reads the stored balance rather than a text on screen, so the tests check what was really paid.
// Each MissionScene has its own in-memory store, and a key never written counts as 0.
int cash() { return engine::Prefs::getInt("TotalCash", 0); }

// Makes the object a trigger, which reports overlaps without blocking. Both values are set in the
// configuring callback together with the component's creation.
void sphereTrigger(GameObject& g, float radius = 1.5f) {
  g.addComponent<engine::SphereCollider>([&](engine::SphereCollider& c) {
    c.setIsTrigger(true);
    c.setRadius(radius);
  });
}

// A car tagged "Vehicle" far from everything, with a seat tagged "Parent" and, when asked, a
// second collider (a bumper) that enters triggers together with the body.
GameObject* addVehicle(MissionScene& s, TrafficStatus status, bool bumper = false) {
  GameObject* car = s.make("Car");
  car->setTag("Vehicle");
  car->transform().setPosition(Vector3{200, 0, 200});
  // Kinematic, so the car moves only when a test sets its position; gravity and contacts can't
  // push it off a point between steps.
  car->addComponent<engine::Rigidbody>()->setIsKinematic(true);
  car->addComponent<engine::BoxCollider>()->setSize(Vector3{2, 1.5f, 4});
  car->addComponent<driving::VehicleStatus>()->status = status;
  // The seat has to be the first child: the tests look for the start point under car->child(0).
  // The bumper below is added after it for that reason.
  GameObject* seat = s.make("Seat", true, car);
  seat->setTag("Parent");
  seat->transform().setLocalPosition(Vector3{0, 1, 0});
  if (bumper) {
    GameObject* b = s.make("Bumper", true, car);
    b->setTag("Vehicle");
    // The body ends at z = 2 and the bumper spans 1.95 to 2.45, so together they form one longer
    // car with two colliders tagged "Vehicle".
    b->transform().setLocalPosition(Vector3{0, 0, 2.2f});
    b->addComponent<engine::BoxCollider>()->setSize(Vector3{2, 0.5f, 0.5f});
  }
  return car;
}

// Places the car at the target in one jump, then runs a single frame, which is one physics step.
// That step delivers the trigger entry, so callers can check its immediate effects on return.
void driveTo(MissionScene& s, GameObject* car, const Vector3& p) {
  car->transform().setPosition(p);
  s.frames(1);
}

// Mission 0's start point (with its minimap icon) and its end point, a "FirstAid" delivery and
// a "Drop" place.
struct DriveMission {
  // Borrowed pointers: the objects belong to the scene, so they are valid only while the
  // MissionScene that made them lives.
  MissionStartScript* start = nullptr;
  MissionEndScript* end = nullptr;
  GameObject* aid = nullptr;
  GameObject* drop = nullptr;
};
// Call this from the `wire` callback, while fields can still be set and before anything wakes. `n`
// picks the start and end objects, so the same layout serves any mission number.
DriveMission wireDrive(MissionScene& s, int n) {
  DriveMission d;
  s.starts[n]->transform().setPosition(Vector3{0, 0, 40});
  sphereTrigger(*s.starts[n]);
  // The icon is a child of the start object, and the tests reach it as child(0) to see it switched
  // off or hidden.
  s.make("Icon", true, s.starts[n])->addComponent<ui::MiniMapMarker>();
  d.start = s.starts[n]->addComponent<MissionStartScript>();
  s.ends[n]->transform().setPosition(Vector3{0, 0, 120});
  sphereTrigger(*s.ends[n], 3);
  d.end = s.ends[n]->addComponent<MissionEndScript>();
  d.aid = s.make("Medkit");
  d.aid->setTag("FirstAid");
  d.drop = s.make("DropZone");
  d.drop->setTag("Drop");
  // About 7 units from the end point, well outside its radius of 3, so a delivery to the drop
  // place can't be mistaken for one left at the end point itself.
  d.drop->transform().setPosition(Vector3{5, 0, 125});
  return d;
}

TEST(MissionTriggers, MissionZeroRidesTheStartPointAlongThenShowsTheEnd) {
  MissionScene s;
  DriveMission d;
  // The callback captures `d` by reference and runs inside build, so the pointers in `d` are
  // filled by the time build returns.
  s.build({.stored = 0, .wire = [&](MissionScene& m) { d = wireDrive(m, 0); }});
  s.frames(1);
  s.manager->AcceptButton();
  GameObject* car = addVehicle(s, TrafficStatus::PlayerDriven);
  s.frames(1);
  driveTo(s, car, Vector3{0, 0, 40});
  EXPECT_TRUE(s.showHide->activeSelf());
  // The point is hung under the seat, the child tagged "Parent", not under the car's root.
  EXPECT_EQ(d.start->transform().parent(), &car->child(0).transform());
  // With its collider off, the point can't be entered again while it travels inside the car.
  EXPECT_FALSE(d.start->getComponent<engine::SphereCollider>()->enabled());
  EXPECT_FALSE(s.starts[0]->child(0).getComponent<ui::MiniMapMarker>()->enabled());
  EXPECT_FALSE(s.ends[0]->activeSelf());  // the frame after
  s.frames(1);
  EXPECT_TRUE(s.ends[0]->activeSelf());
  // The trigger rides along: driving on takes it with the car.
  driveTo(s, car, Vector3{0, 0, 80});
  EXPECT_NEAR(d.start->transform().position().z, 80, 1e-3f);
}

// Missions 0 and 3 are left out because their start points do more, as their own tests show.
// Mission 8 runs through the same steps but is expected to log nothing, hence the `n != 8` below.
TEST(MissionTriggers, AStartPointOfAnOnFootMissionOnlySaysSo) {
  for (int n : {1, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(n);
    MissionScene s;
    DriveMission d;
    s.build({.stored = n, .wire = [&](MissionScene& m) { d = wireDrive(m, n); }});
    s.frames(1);
    s.manager->AcceptButton();
    GameObject* car = addVehicle(s, TrafficStatus::PlayerDriven);
    s.frames(1);
    driveTo(s, car, Vector3{0, 0, 40});
    // Mission 0 shows its end point one frame after the start is reached, so two more frames would
    // reveal an end point that wrongly appeared late.
    s.frames(2);
    EXPECT_EQ(s.log.containsExactly("Do Noting"), n != 8);
    EXPECT_FALSE(s.showHide->activeSelf());
    EXPECT_FALSE(s.ends[n]->activeSelf());
    // Still under its own mission object: the car has not picked the point up.
    EXPECT_EQ(d.start->transform().parent(), &s.objects[n]->transform());
  }
}

TEST(MissionTriggers, TrafficThePlayerDoesNotDriveSetsOffNoPoint) {
  MissionScene s;
  DriveMission d;
  s.build({.stored = 0, .wire = [&](MissionScene& m) { d = wireDrive(m, 0); }});
  s.frames(1);
  s.manager->AcceptButton();
  // Shown by hand, because a start point that ignores the car never reveals the end. Without this
  // the end point would be inactive and its own check of the driver would go untested.
  s.ends[0]->setActive(true);
  GameObject* car = addVehicle(s, TrafficStatus::AIDriven);
  s.frames(1);
  driveTo(s, car, Vector3{0, 0, 40});
  driveTo(s, car, Vector3{0, 0, 120});
  // Longer than the two seconds between reaching the end and completing, so a completion that had
  // been set going would be visible by now.
  s.seconds(3);
  EXPECT_FALSE(s.showHide->activeSelf());
  EXPECT_EQ(d.start->transform().parent(), &s.objects[0]->transform());
  EXPECT_FALSE(d.end->reached());
  EXPECT_FALSE(s.completed->activeSelf());
}

TEST(MissionTriggers, TheEndPointDeliversAndCompletesOnceTwoSecondsLater) {
  MissionScene s;
  DriveMission d;
  s.build({.stored = 0, .wire = [&](MissionScene& m) { d = wireDrive(m, 0); }});
  s.frames(1);
  s.manager->AcceptButton();
  GameObject* car = addVehicle(s, TrafficStatus::PlayerDriven, /*bumper=*/true);
  s.frames(1);
  driveTo(s, car, Vector3{0, 0, 40});
  s.frames(1);
  driveTo(s, car, Vector3{0, 0, 120});  // body and bumper enter together
  EXPECT_TRUE(d.end->reached());
  EXPECT_FALSE(d.end->getComponent<engine::SphereCollider>()->enabled());
  // The delivery happens on entry, while the completion panel and the payment wait for the delay.
  EXPECT_EQ(d.aid->transform().position(), d.drop->transform().position());
  s.seconds(1.9);
  EXPECT_FALSE(s.completed->activeSelf());
  // Out and in again before the payment: still one delivery.
  driveTo(s, car, Vector3{0, 0, 160});
  // About 1.94 s after the first entry, so the car is back inside while the completion is still
  // pending. If re-entry restarted the two seconds, the panel would not be up 0.2 s later.
  driveTo(s, car, Vector3{0, 0, 120});
  s.seconds(0.2);
  EXPECT_TRUE(s.completed->activeSelf());
  EXPECT_EQ(s.reward->text, "$100");
  s.seconds(3);
  // cash[0] is 100. A second completion, from the bumper or from the re-entry, would have made
  // this 200 during the extra three seconds.
  EXPECT_EQ(cash(), 100);
}

TEST(MissionTriggers, MissionThreePassengersWalkToTheCarAndFollowIt) {
  MissionScene s;
  DriveMission d;
  GameObject *girls = nullptr, *group = nullptr;
  s.build({.stored = 3, .wire = [&](MissionScene& m) {
             d = wireDrive(m, 3);
             girls = m.make("Girls");
             // Twenty units beyond the start point at z = 40, so walking toward it lowers their z.
             girls->transform().setPosition(Vector3{0, 0, 60});
             for (int k = 0; k < 3; ++k) m.make("Girl", true, girls);
             d.start->Girls = girls;
             // An inactive template for the end point. The test later looks for a separate object
             // whose name begins with the same text, so the template itself may stay where it is.
             group = m.make("PassengerGroup", false);
             d.end->girls = group;
           }});
  s.frames(1);
  s.manager->AcceptButton();
  GameObject* car = addVehicle(s, TrafficStatus::PlayerDriven);
  s.frames(1);
  driveTo(s, car, Vector3{0, 0, 40});
  EXPECT_TRUE(d.start->SitGirls);
  // Shown in the same frame as the entry, unlike mission 0, where it takes one frame more. The
  // panel, however, is held back until the mission goes on below.
  EXPECT_TRUE(s.ends[3]->activeSelf());
  EXPECT_FALSE(s.showHide->activeSelf());
  // 0.1 units a frame, whatever the frame time.
  const float before = girls->transform().position().z;
  s.frames(10);
  // Ten frames at 0.1 units make 1.0. The step is per frame and not scaled by time, so a different
  // frame length would change their speed in seconds.
  EXPECT_NEAR(before - girls->transform().position().z, 1.0f, 1e-3f);
  s.seconds(2);
  EXPECT_TRUE(s.showHide->activeSelf());
  EXPECT_TRUE(s.log.containsExactly("Mission 3 is Executing"));
  EXPECT_EQ(d.start->transform().parent(), &car->child(0).transform());
  EXPECT_FALSE(s.starts[3]->child(0).activeSelf());  // out of sight
  // The car drives off toward the end; the passengers follow the point that rides with it.
  driveTo(s, car, Vector3{0, 0, 90});
  // The point has jumped ahead with the car, so the passengers now walk toward +z. The gap is
  // measured against the car at z = 90, and five frames of 0.1 should shorten it by 0.5.
  const float gap = 90 - girls->transform().position().z;
  s.frames(5);
  EXPECT_NEAR(gap - (90 - girls->transform().position().z), 0.5f, 1e-3f);
  driveTo(s, car, Vector3{0, 0, 120});
  s.frames(1);
  GameObject* placed = nullptr;
  // Matched by prefix because a copy's name may carry a suffix. The template is excluded by
  // pointer, since it is a root object with a matching name too.
  for (GameObject* g : s.engine.activeScene().rootObjects())
    if (g != group && g->name().rfind("PassengerGroup", 0) == 0) placed = g;
  // Stops the test here when no copy was found, since the next line dereferences the pointer.
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->transform().position(), d.drop->transform().position());
  s.seconds(2.1);
  // cash[3], the reward of mission 3, paid once.
  EXPECT_EQ(cash(), 250);
}

// Five on-foot check points in a row along +z, taken by the counter from the mission point.
struct Walk {
  CheckPointsKorm* counter = nullptr;
  std::vector<GameObject*> points;
};
Walk wireCheckPoints(MissionScene& s) {
  Walk w;
  // A body and a collider let the player enter triggers; being kinematic, the player stays exactly
  // where the test puts it.
  s.player->addComponent<engine::Rigidbody>()->setIsKinematic(true);
  s.player->addComponent<engine::CapsuleCollider>();
  for (int k = 0; k < 5; ++k) {
    // Created inactive, because the counter is what shows the points, one at a time.
    GameObject* p = s.make("CheckPoint" + std::to_string(k), false);
    p->setTag("CheckPoint");
    // Points stand at z = 100, 120 and so on up to 180. With a radius of 1.5 they are far enough
    // apart for the player to touch just one at a time.
    p->transform().setPosition(Vector3{0, 0, 100.0f + 20.0f * static_cast<float>(k)});
    sphereTrigger(*p);
    w.points.push_back(p);
    s.point->levelCheckPoints.emplace_back(p);
  }
  // Matches the stored mission number that the tests using this helper build with.
  s.point->levelNo = 1;
  w.counter = s.player->addComponent<CheckPointsKorm>();
  return w;
}

TEST(MissionTriggers, OnFootCheckPointsCountPayTenEachAndCompleteWithTheLast) {
  MissionScene s;
  Walk w;
  s.build({.stored = 1, .wire = [&](MissionScene& m) { w = wireCheckPoints(m); }});
  s.frames(1);
  EXPECT_EQ(s.checkText->text, "0/0");  // the list arrives a second after start
  s.seconds(1.1);
  EXPECT_TRUE(s.log.containsExactly("jsdjlkamsdl"));
  EXPECT_EQ(s.checkText->text, "0/5");
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    // Exactly the k-th point is showing: the ones already taken are hidden again and the later
    // ones are not shown yet.
    for (int j = 0; j < 5; ++j) EXPECT_EQ(w.points[j]->activeSelf(), j == k) << j;
    s.player->transform().setPosition(w.points[k]->transform().position());
    // The first frame's physics step delivers the entry; the second gives the counter another
    // update before the text and the next point are checked.
    s.frames(2);
    // Ten for each point so far, and with the fifth also cash[1]: 10 * 5 + 150 = 200.
    EXPECT_EQ(cash(), 10 * (k + 1) + (k == 4 ? 150 : 0));
    EXPECT_EQ(s.checkText->text, std::to_string(k + 1) + "/5");
  }
  EXPECT_TRUE(s.log.containsExactly("Check Points Done"));
  EXPECT_TRUE(s.completed->activeSelf());
  s.seconds(1);
  EXPECT_EQ(cash(), 200);
}

TEST(MissionTriggers, ACheckPointEnteredTwiceInOneStepCountsOnce) {
  // Two colliders of the player reaching one check point in the same step.
  MissionScene s;
  Walk w;
  s.build({.stored = 1, .wire = [&](MissionScene& m) { w = wireCheckPoints(m); }});
  // Past the one-second wait for the list; before that the counter has no points to take.
  s.seconds(1.1);
  auto* collider = w.points[0]->getComponent<engine::SphereCollider>();
  // Called directly, so both entries arrive with no frame between them. The first must therefore
  // mark the point as taken at once, not at the next update.
  w.counter->onTriggerEnter(*collider);
  w.counter->onTriggerEnter(*collider);
  EXPECT_EQ(w.counter->i, 1);
  EXPECT_EQ(cash(), 10);
  s.frames(1);
  EXPECT_EQ(s.checkText->text, "1/5");
}

TEST(MissionTriggers, WithoutAMissionPointTheCounterHasNothingToCount) {
  MissionScene s;
  CheckPointsKorm* counter = nullptr;
  s.build({.stored = 1, .withMissionPoint = false, .wire = [&](MissionScene& m) {
             counter = m.player->addComponent<CheckPointsKorm>();
           }});
  // Well past the second after which the list would have arrived, so "0/0" is the lasting state
  // and not just the text before loading.
  s.seconds(2);
  EXPECT_EQ(s.checkText->text, "0/0");
  EXPECT_EQ(counter->i, 0);
}

TEST(MissionTriggers, VehicleCheckPointsAndTheFinalPointTogetherPayOnce) {
  MissionScene s;
  std::vector<GameObject*> points;
  GameObject* final = nullptr;
  s.build({.stored = 2, .wire = [&](MissionScene& m) {
             for (int k = 0; k < 2; ++k) {
               GameObject* p = m.make("VehiclePoint" + std::to_string(k), false);
               p->setTag("CheckPointVehicle");
               // Points at z = 50 and z = 100.
               p->transform().setPosition(Vector3{0, 0, 50.0f + 50.0f * static_cast<float>(k)});
               sphereTrigger(*p);
               points.push_back(p);
               m.point->levelCheckPoints.emplace_back(p);
             }
             // The final point sits on the last check point.
             final = m.make("Final");
             final->setTag("finalPoint");
             final->transform().setPosition(Vector3{0, 0, 100});
             sphereTrigger(*final);
             m.point->VehicleFinalPoint = final;
             m.point->levelNo = 2;
           }});
  GameObject* car = addVehicle(s, TrafficStatus::PlayerDriven);
  // Added after build, when the mission point is already set up, so the counter can take its list
  // and its final point from there.
  auto* counter = car->addComponent<CheckPointsVehicle>();
  s.frames(2);
  EXPECT_EQ(counter->finalPoint.get(), final);
  // Two frames are enough here, whereas the on-foot counter shows its total only after a second.
  EXPECT_EQ(s.checkText->text, "0/2");
  driveTo(s, car, Vector3{0, 0, 50});
  s.frames(1);
  EXPECT_EQ(cash(), 10);
  EXPECT_EQ(s.checkText->text, "1/2");
  // One step enters both the last check point and the final point, and each of them can complete
  // the mission.
  driveTo(s, car, Vector3{0, 0, 100});
  s.frames(1);
  EXPECT_TRUE(s.log.containsExactly("Vehicle Check Points Done"));
  EXPECT_TRUE(s.completed->activeSelf());
  // Two points at 10 each plus cash[2] once, 220 in all. Completing twice would give 420.
  EXPECT_EQ(cash(), 20 + 200);
}

TEST(MissionTriggers, TheFinalPointCompletesWhoeverDrives) {
  MissionScene s;
  s.build({.stored = 8, .wire = [&](MissionScene& m) {
             GameObject* final = m.make("Final");
             final->setTag("finalPoint");
             final->transform().setPosition(Vector3{0, 0, 100});
             sphereTrigger(*final);
           }});
  GameObject* car = addVehicle(s, TrafficStatus::AIDriven);
  car->addComponent<CheckPointsVehicle>();
  s.frames(1);
  // No check points are listed in this scene, so the completion can come only from the final
  // point. It happens at once, without the two-second delay of MissionEndScript.
  driveTo(s, car, Vector3{0, 0, 100});
  EXPECT_TRUE(s.completed->activeSelf());
  EXPECT_EQ(cash(), 500);
}

TEST(MissionTriggers, DestroyableTargetsRevealTheNextAndTheFinalOneCompletes) {
  MissionScene s;
  TestDestroy *first = nullptr, *last = nullptr;
  GameObject *wreck1 = nullptr, *wreck2 = nullptr;
  s.build({.stored = 8, .wire = [&](MissionScene& m) {
             wreck1 = m.make("Wreck1", false);
             wreck2 = m.make("Wreck2", false);
             // Made before the first target, which has to name it as `nextTarget`, and left
             // inactive until that one is destroyed.
             GameObject* b = m.make("BaseB", false);
             b->addComponent<engine::BoxCollider>()->setSize(Vector3{4, 4, 4});
             last = b->addComponent<TestDestroy>([&](TestDestroy& t) {
               t.destroyBuilding = wreck2;
               t.isFinal = true;
             });
             GameObject* a = m.make("BaseA");
             a->transform().setPosition(Vector3{0, 0, 30});
             a->addComponent<engine::BoxCollider>()->setSize(Vector3{4, 4, 4});
             first = a->addComponent<TestDestroy>([&](TestDestroy& t) {
               t.destroyBuilding = wreck1;
               t.nextTarget = b;
             });
           }});
  s.frames(1);
  // A projectile hit reaches the target through the shooter kit's hook.
  shooter::ProjectileHit hit;
  hit.object = &first->gameObject();
  // The expected result is 1 although the scene holds two targets; the second is still inactive
  // and must not react to this hit.
  EXPECT_EQ(shooter::ShooterHooks::current().dispatchHit(hit), 1);
  EXPECT_TRUE(s.log.containsExactly("Hello"));
  EXPECT_TRUE(first->destroyed());
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_TRUE(wreck1->activeSelf());
  EXPECT_TRUE(last->gameObject().activeSelf());
  // The final target completes after three seconds, so four without the panel show that the first
  // one started no completion.
  s.seconds(4);
  EXPECT_FALSE(s.completed->activeSelf());  // not the final target
  // Two hits in one step on the final target: destroyed once, completed once.
  last->destroyEnemyBase();
  // Runs before any frame has passed, so the target must already count as destroyed from the call
  // above.
  last->destroyEnemyBase();
  EXPECT_TRUE(wreck2->activeSelf());
  s.seconds(2.9);
  EXPECT_FALSE(s.completed->activeSelf());
  s.seconds(0.2);
  EXPECT_TRUE(s.completed->activeSelf());
  s.seconds(4);
  // Two completions would have paid 1000; the last four seconds leave time for a second one to
  // arrive.
  EXPECT_EQ(cash(), 500);
}

TEST(MissionTriggers, TheObjectiveTextWaitsForAnAcceptedMission) {
  MissionScene s;
  ShowObjective* objective = nullptr;
  GameObject* panel = nullptr;
  s.build({.stored = 5, .wire = [&](MissionScene& m) {
             panel = m.make("ObjectivePanel", false);
             objective = panel->addComponent<ShowObjective>([&](ShowObjective& o) {
               o.message = {"m0", "m1", "m2", "m3", "m4", "Kill the boss at the docks."};
               o.myText = m.text("Objective", panel);
               o.rewardText = m.text("Reward", panel);
             });
           }});
  s.frames(1);
  panel->setActive(true);
  s.frames(1);
  EXPECT_EQ(objective->myText->text, ShowObjective::kNoMission);
  // The reward, cash[5], is shown even before the mission is accepted; only the objective is held
  // back.
  EXPECT_EQ(objective->rewardText->text, "$350");
  panel->setActive(false);
  s.manager->AcceptButton();
  // The text is checked with no frame in between, so it is refreshed by the activation itself.
  // That is why the panel is switched off and on after each change.
  panel->setActive(true);
  EXPECT_EQ(objective->myText->text, "Kill the boss at the docks.");
  EXPECT_EQ(objective->i, 5);
  // A message list too short for the mission shows an empty text rather than failing.
  objective->message.resize(2);
  panel->setActive(false);
  panel->setActive(true);
  EXPECT_EQ(objective->myText->text, "");
}

}  // namespace
