// The aircraft boarding zone: the button follows the player in and out, boarding and leaving
// swap the lists behind the fader on time, the aircraft goes back to the zone at rest.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightInput.h"
#include "game/flight/GAircraft.h"
#include "game/vehicles/GameUI.h"
#include "game/vehicles/PlayerDetect.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Every test starts on foot and outside the zone. The zone box is 10 wide around the origin, so it
// reaches from x = -5 to 5: x = 2 is inside it, and the starting x = 30 is well outside. Player,
// aircraft and flight HUD are real objects, and the tests read the swap from their active flags.
class Boarding : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.addService<engine::InputSystem>();
    engine.addService<engine::PhysicsWorld>();
    // The source is set through a static call and points at a member of this fixture, so TearDown
    // must clear it again.
    game::FlightInput::setSource(&keys);
    GameObject* ground = GameObject::create("ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->setSize({200, 1, 200});
    button = GameObject::create("DriveAirplaneButton");
    GameObject* hud = GameObject::create("HUD");
    ui = hud->addComponent<GameUI>([&](GameUI& u) { u.driveAirplaneBtn = button; });
    fader = GameObject::create("Fader");
    // The fader, the flight HUD and the aircraft start switched off, because boarding is what
    // turns them on.
    fader->setActive(false);
    player = GameObject::create("Player");
    player->setTag("Player");
    player->transform().setPosition({30, 1, 0});
    auto* rb = player->addComponent<engine::Rigidbody>();
    rb->setFreezeRotation(true);
    player->addComponent<engine::CapsuleCollider>();
    flightHud = GameObject::create("FlightHUD");
    flightHud->setActive(false);
    plane = GameObject::create("Plane");
    plane->transform().setPosition({0, 0.5f, 0});
    plane->addComponent<engine::Rigidbody>()->setMass(500);
    plane->addComponent<engine::BoxCollider>();
    plane->addComponent<game::GAircraft>()->globalDebugNodes = false;
    plane->setActive(false);
    zoneObj = GameObject::create("Zone");
    zoneObj->transform().setPosition({0, 0.5f, 0});
    auto* box = zoneObj->addComponent<engine::BoxCollider>();
    box->setSize({10, 4, 10});
    box->setIsTrigger(true);
    // The two lists are named from the boarding side: boarding hides the first and shows the
    // second, and leaving does the reverse.
    zone = zoneObj->addComponent<PlayerDetect>([&](PlayerDetect& z) {
      z.DeactiveObjects = {player};
      z.ActiveObjects = {flightHud, plane};
      z.fader = fader;
    });
    // A few frames let the components start and the physics settle before a test moves the player.
    engine.run(3, 0.02f);
  }
  // TearDown runs before the members are destroyed, so the static source never outlives the key
  // state it points at.
  void TearDown() override { game::FlightInput::setSource(nullptr); }
  // The player is placed, not walked, so the physics needs the frames that follow to notice the
  // overlap beginning or ending.
  void walkTo(const Vector3& p) {
    player->transform().setPosition(p);
    engine.run(3, 0.02f);
  }
  // Frames of 0.1 s until `seconds` have passed.
  void wait(float seconds) { engine.run(static_cast<int>(seconds * 10 + 0.5f), 0.1f); }
  engine::Engine engine;
  game::FlightKeyState keys;
  GameObject *button = nullptr, *fader = nullptr, *player = nullptr, *flightHud = nullptr;
  GameObject *plane = nullptr, *zoneObj = nullptr;
  GameUI* ui = nullptr;
  PlayerDetect* zone = nullptr;
};

// The last check covers the way out: a zone that only reacted to entering would leave the button
// on.
TEST_F(Boarding, ButtonShowsWhileThePlayerIsInTheZone) {
  EXPECT_EQ(GameUI::Instance.get(), ui);
  EXPECT_FALSE(button->activeSelf());
  walkTo({2, 1, 0});
  EXPECT_TRUE(button->activeSelf());
  walkTo({30, 1, 0});
  EXPECT_FALSE(button->activeSelf());
}

TEST_F(Boarding, BoardingSwapsAfterOneSecondAndTheFaderLiftsAfterThree) {
  walkTo({2, 1, 0});
  zone->DriveAirplane();
  engine.step(0.1f);
  EXPECT_FALSE(button->activeSelf());
  EXPECT_TRUE(fader->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  wait(0.8f);  // 0.9 s after the press
  EXPECT_TRUE(player->activeSelf());
  wait(0.2f);  // 1.1 s
  EXPECT_FALSE(player->activeSelf());
  EXPECT_TRUE(plane->activeSelf());
  EXPECT_TRUE(flightHud->activeSelf());
  EXPECT_TRUE(fader->activeSelf());
  wait(1.8f);  // 2.9 s
  EXPECT_TRUE(fader->activeSelf());
  wait(0.2f);  // 3.1 s
  EXPECT_FALSE(fader->activeSelf());
  EXPECT_TRUE(zone->aboard());
}

// Both calls arrive at 0.5 s, before the swap at 1 s. Had the boarding press restarted the delay
// or the leaving press been queued, the state at 3.5 s would differ.
TEST_F(Boarding, APressDuringASwapIsIgnored) {
  walkTo({2, 1, 0});
  zone->DriveAirplane();
  wait(0.5f);
  zone->DriveAirplane();
  zone->GetOffAirplane();
  wait(3);
  EXPECT_TRUE(zone->aboard());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_TRUE(plane->activeSelf());
  EXPECT_FALSE(fader->activeSelf());
}

TEST_F(Boarding, TheHudButtonsBoardAndLeaveThroughTheZoneThePlayerIsIn) {
  ui->DriveAirplane();  // in no zone: nothing
  // The wait is 32 frames, past both the one-second swap and the three-second fader, so a boarding
  // started by mistake would show here.
  wait(3.2f);
  EXPECT_TRUE(player->activeSelf());
  walkTo({2, 1, 0});
  EXPECT_EQ(ui->boardingZone.get(), zone);
  ui->DriveAirplane();
  wait(3.2f);
  EXPECT_TRUE(zone->aboard());
  EXPECT_EQ(ui->boardingZone.get(), zone);  // hiding the player does not forget the zone
  ui->GetOffAirplane();
  wait(3.2f);
  EXPECT_FALSE(zone->aboard());
  EXPECT_TRUE(player->activeSelf());
}

TEST_F(Boarding, LeavingPutsTheAircraftBackAtTheZoneAtRest) {
  walkTo({2, 1, 0});
  zone->DriveAirplane();
  wait(3.2f);
  auto* a = plane->getComponent<game::GAircraft>();
  // Flown away at speed.
  a->placeAt(Vector3{80, 60, 0}, Vector3{0, 90, 0}, 50.0f, 1.0f);
  engine.run(5, 0.02f);
  zone->GetOffAirplane();
  // This is just past the swap but before the fader lifts, so the aircraft is examined while it is
  // already hidden.
  wait(1.1f);
  EXPECT_FALSE(plane->activeSelf());
  EXPECT_FALSE(flightHud->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_EQ(plane->transform().position(), zoneObj->transform().position());
  // The comparison is exact: the speed must be cleared, not merely damped.
  EXPECT_EQ(glm::length(plane->getComponent<engine::Rigidbody>()->velocity()), 0);
  wait(2);
  EXPECT_FALSE(fader->activeSelf());
  EXPECT_FALSE(zone->aboard());
  // Boarded again, it wakes at rest: no crash from the jump.
  zone->DriveAirplane();
  wait(3.2f);
  // These are 2.4 s of small steps with the aircraft awake, time enough for leftover speed or the
  // jump in position to show up as a crash.
  engine.run(120, 0.02f);
  EXPECT_FALSE(a->isCrashed);
}

// The list holds a HUD but no aircraft to put back, and there is no fader and no GameUI either.
// The swap must still run in both directions.
TEST(BoardingShortList, LeavingWithOneActiveObjectWarnsOnceAndStillSwaps) {
  engine::Engine engine;
  engine.addService<engine::InputSystem>();
  engine.addService<engine::PhysicsWorld>();
  engine::LogCapture log;
  GameObject* player = GameObject::create("Player");
  GameObject* hud = GameObject::create("FlightHUD");
  auto* zone = GameObject::create("Zone")->addComponent<PlayerDetect>([&](PlayerDetect& z) {
    z.DeactiveObjects = {player};
    z.ActiveObjects = {hud};
  });
  engine.step(0.1f);
  zone->DriveAirplane();
  // The 3.5 s outlast the whole boarding sequence, so the call to leave is not ignored as a press
  // during a swap.
  engine.run(35, 0.1f);
  zone->GetOffAirplane();
  engine.run(35, 0.1f);
  EXPECT_TRUE(player->activeSelf());
  EXPECT_FALSE(hud->activeSelf());
  // The count covers boarding and leaving together, so a warning repeated each frame or given on
  // both ways would fail.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

}  // namespace
