// The cursor's angles and placement, the shadow's fade bands, the wind meter, the rotor break,
// the exhaust and the area height.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/ScreenTexture.h"
#include "game/flight/GWindBasic.h"
#include "game/flight/aids/FlightAidMath.h"
#include "game/flight/aids/GSAreaHeight.h"
#include "game/flight/aids/GSCursorAux.h"
#include "game/flight/aids/GSParticleAux.h"
#include "game/flight/aids/GSRotorBreakAux.h"
#include "game/flight/aids/GSShadowAux.h"
#include "game/flight/aids/GSWindMeterAux.h"
#include "game/frontend/RotatableScreenTexture.h"
#include "tests/game/flight/aids/AidsTestScene.h"

namespace {

using engine::Vector3;

struct AngleCase {
  float x, y, angle2D, texture;
};

class CursorAngles : public ::testing::TestWithParam<AngleCase> {};

// The two angles differ in origin and direction: angle2D runs counterclockwise from screen right,
// textureAngle clockwise from screen up, so the texture angle is 90 - angle2D. For (-1, 1) that is
// 90 - 135 = -45.
TEST_P(CursorAngles, ScreenDirectionToAngle) {
  const AngleCase& k = GetParam();
  EXPECT_NEAR(game::aids::angle2D(k.x, k.y), k.angle2D, 1e-4);
  EXPECT_NEAR(game::GSCursorAux::textureAngle(k.x, k.y), k.texture, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Directions, CursorAngles,
                         ::testing::Values(AngleCase{1, 1, 45, 45}, AngleCase{-1, 1, 135, -45},
                                           AngleCase{0, 1, 90, 0}, AngleCase{0, -1, -90, 180},
                                           // No direction: 0, not a guess from the sign of 0.
                                           AngleCase{0, 0, 0, 90}));

// A camera at the origin looks along +z at an aircraft 20 units ahead. The cursor gets no camera
// reference, so the MainCamera tag is what lets it find this one.
class Cursor : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::system().setScreenSize(1280, 720);
    cam = engine::GameObject::create("cam");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    plane = aidstest::makeAircraft({0, 0, 20});
    texObj = engine::GameObject::create("cursorTex");
    tex = texObj->addComponent<engine::ScreenTexture>();
    rotObj = engine::GameObject::create("cursorRot");
    rot = rotObj->addComponent<RotatableScreenTexture>();
    // The depth of 3 is a marker: placing the texture must change x and y and leave z alone.
    rotObj->transform().setLocalPosition({0, 0, 3});
  }
  aidstest::AidsEngine engine;
  engine::GameObject *cam = nullptr, *plane = nullptr, *texObj = nullptr, *rotObj = nullptr;
  engine::ScreenTexture* tex = nullptr;
  RotatableScreenTexture* rot = nullptr;
};

TEST_F(Cursor, PlacesTheTextureWhereThePointAheadAppears) {
  engine::GameObject* host = engine::GameObject::create("cursor");
  auto* c = host->addComponent<game::GSCursorAux>([&](game::GSCursorAux& k) {
    k.pivotObject = plane;
    // With both offsets at zero the projected point is the aircraft's own position, which lies on
    // the camera's axis.
    k.localDeltaPosition = {0, 0, 0};
    k.deltaPosition = {0, 0, 0};
    k.targetScreenTexture = tex;
    k.targetRotatableScreenTexture = rot;
  });
  engine.step(0.02f);
  // The aircraft is straight ahead of the camera: the screen's centre, upright.
  EXPECT_NEAR(c->screenPoint.x, 0.5f, 1e-4);
  EXPECT_NEAR(c->screenPoint.y, 0.5f, 1e-4);
  EXPECT_NEAR(tex->viewportPosition().x, 0.5f, 1e-4);
  EXPECT_NEAR(rotObj->transform().localPosition().x, 0.5f, 1e-4);
  EXPECT_EQ(rotObj->transform().localPosition().z, 3);  // keeps its own layer
  EXPECT_NEAR(rot->angle, 0, 1e-2);
  // Rolled 90 degrees to the left, its up points to screen left: the texture turns.
  plane->transform().setEulerAngles({0, 0, 90});
  engine.step(0.02f);
  // Only the size of the turn is checked; the sign is left open.
  EXPECT_NEAR(std::fabs(rot->angle), 90, 0.5f);
}

// By default a point behind the camera is put at (10, 10), far outside the 0 to 1 range of the
// viewport, because a plain projection could show it mirrored on screen. With renderBack the real
// projection is kept and its negative z tells that the point lies behind.
TEST_F(Cursor, APointBehindTheCameraIsMovedOffScreen) {
  engine::GameObject* host = engine::GameObject::create("cursor");
  plane->transform().setPosition({0, 0, -20});
  auto* c = host->addComponent<game::GSCursorAux>([&](game::GSCursorAux& k) {
    k.pivotObject = plane;
    k.targetScreenTexture = tex;
    // No rotatable texture is assigned here, so the rotation is switched off.
    k.rotationMode = game::GSCursorAux::TRotationMode::none;
  });
  engine.step(0.02f);
  EXPECT_EQ(c->screenPoint.x, 10);
  EXPECT_EQ(c->screenPoint.y, 10);
  c->renderBack = true;
  engine.step(0.02f);
  EXPECT_LT(c->screenPoint.z, 0);
  EXPECT_NE(c->screenPoint.x, 10);
}

// In this mode the point leads the aircraft along its velocity by velocityDistance. The camera
// looks along +z, so flight toward +x has to land right of centre.
TEST_F(Cursor, VelocityModeLeadsAlongTheFlightAndPivotUpNeedsAPivot) {
  engine::GameObject* host = engine::GameObject::create("cursor");
  plane->getComponent<engine::Rigidbody>()->setVelocity({10, 0, 0});
  auto* c = host->addComponent<game::GSCursorAux>([&](game::GSCursorAux& k) {
    k.pivotObject = plane;
    k.cursorMode = game::GSCursorAux::TCursorMode::deltaVelocity;
    k.velocityDistance = 5;
    k.targetScreenTexture = tex;
  });
  engine.step(0.02f);
  EXPECT_GT(c->screenPoint.x, 0.5f);  // 5 units to the right of the aircraft
  engine::GameObject* lonely = engine::GameObject::create("lonely");
  // The default rotation mode takes its up direction from the pivot. Without one the cursor
  // switches off its own object.
  lonely->addComponent<game::GSCursorAux>([&](game::GSCursorAux& k) {
    k.targetRotatableScreenTexture = rot;
  });
  engine.step(0.02f);
  EXPECT_FALSE(lonely->activeSelf());
}

TEST(CursorNoCamera, LogsOnceAndSkips) {
  aidstest::AidsEngine engine;
  engine::LogCapture log;
  engine::GameObject* host = engine::GameObject::create("cursor");
  auto* c = host->addComponent<game::GSCursorAux>();
  engine.run(5, 0.02f);
  // Counts all warnings and not just the cursor's, so a new warning from elsewhere in the scene
  // also breaks this check.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(c->screenPoint, Vector3{0});
}

struct FadeCase {
  float d, j;
};

class ShadowFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(ShadowFade, BandsByHitDistance) {
  game::GSShadowAux s;
  EXPECT_NEAR(s.fade(GetParam().d), GetParam().j, 1e-5) << GetParam().d;
}

INSTANTIATE_TEST_SUITE_P(Distances, ShadowFade,
                         ::testing::Values(FadeCase{10, -0.15f}, FadeCase{25, 0},
                                           FadeCase{75, 0.5f}, FadeCase{125, 1},
                                           FadeCase{575, 0.5f}, FadeCase{1025, 0},
                                           FadeCase{2000, 0}));

// 137.5 is the middle of the transition; 100 and 500 lie at or beyond its ends, where the limit is
// exactly 0 and 1.
TEST(ShadowFadeCamera, LimitRisesOverTheTransition) {
  game::GSShadowAux s;
  EXPECT_EQ(s.cameraFade(100), 0);
  EXPECT_NEAR(s.cameraFade(137.5f), 0.5f, 1e-5);
  EXPECT_EQ(s.cameraFade(500), 1);
}

// The shadow component gets no references here: the sun, the container and the shadow are there
// for it to look up, so their names matter. They are created before the component is added.
class Shadow : public ::testing::Test {
 protected:
  void SetUp() override {
    aidstest::addBox({0, -0.5f, 0}, {2000, 1, 2000}, "ground")->setLayer(8);
    sun = engine::GameObject::create("Sunlight");
    // A pitch of 90 degrees turns forward to -y, so the hit distance depends on height alone.
    sun->transform().setEulerAngles({90, 0, 0});  // straight down
    plane = aidstest::makeAircraft({0, 100, 0});
    plane->setLayer(2);  // the cast must not find the aircraft itself
    container = engine::GameObject::create("ShadowContainer");
    shadow = engine::GameObject::create("Shadow");
    // The container carries position and scale, while the child holds the renderer and is the one
    // switched on and off.
    shadow->transform().setParent(&container->transform(), false);
    shadow->addComponent<engine::MeshFilter>();
    renderer = shadow->addComponent<engine::MeshRenderer>();
    aux = plane->addComponent<game::GSShadowAux>();
  }
  // Moves the aircraft and runs one step, so the shadow is already updated when the checks follow.
  // The ground's top is at y 0, which makes y the height above it.
  void height(float y) {
    plane->transform().setPosition({0, y, 0});
    engine.step(0.02f);
  }
  aidstest::AidsEngine engine;
  engine::GameObject *sun = nullptr, *plane = nullptr, *container = nullptr, *shadow = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  game::GSShadowAux* aux = nullptr;
};

TEST_F(Shadow, SitsOnTheGroundFadedByHeight) {
  height(100);  // the cast starts 25 below: hit at 75 -> j 0.5
  EXPECT_TRUE(shadow->activeSelf());
  EXPECT_NEAR(container->transform().position().y, 0.1f, 1e-3);
  // A fade of 0.5 takes off half of the 0.2 range and leaves 0.9; the full fade at height 150
  // leaves 0.8. The default of -1 makes a missing property fail the check.
  EXPECT_NEAR(renderer->drawnMaterial().getFloat("_Alfa", -1), 1 - 0.5f * 0.2f, 1e-4);
  EXPECT_NEAR(container->transform().localScale().y, 3.3f, 1e-5);
  EXPECT_EQ(container->transform().localScale().x, 10);
  height(150);  // hit at 125: fully there
  EXPECT_NEAR(renderer->drawnMaterial().getFloat("_Alfa", -1), 0.8f, 1e-4);
  // The hit at 15 gives (15 - 25) / 100 = -0.1, and a fade that is not above zero hides the shadow
  // object.
  height(40);  // hit at 15, nearer than the band
  EXPECT_FALSE(shadow->activeSelf());
  height(1200);  // beyond 1025
  EXPECT_FALSE(shadow->activeSelf());
  height(-50);  // below the ground: nothing to fall on
  EXPECT_FALSE(shadow->activeSelf());
}

TEST(WindMeter, CalmAirGivesNoSwingAndStrongWindSwings) {
  game::GSWindMeterAux m;
  // No wind must give exactly 0. The square of 1e-30 underflows to 0 in a float, so the next check
  // would catch a division by such a term as infinity or NaN.
  EXPECT_EQ(m.swingAngle(0, 1), 0);
  EXPECT_TRUE(std::isfinite(m.swingAngle(1e-30f, 1)));
  // A strong wind approaches 80 + the wobbles.
  EXPECT_NEAR(m.swingAngle(1e6f, 0), 80, 0.01f);
}

TEST(WindMeter, PivotTurnsAlongTheFilteredWind) {
  aidstest::AidsEngine engine;
  engine::GameObject* windObj = engine::GameObject::create("wind");
  // A yaw of 90 degrees turns forward from +z to +x.
  windObj->transform().setEulerAngles({0, 90, 0});  // blowing toward +x
  windObj->addComponent<game::GWindBasic>([](game::GWindBasic& w) {
    // Bias and both gusts are equal, so the gusts have nothing to vary between.
    w.biasSpeed = w.gust1Speed = w.gust2Speed = 20;  // steady
  });
  engine::GameObject* sock = engine::GameObject::create("sock");
  // The meter finds these children by name, so the names must match its lookups.
  for (const char* n : {"WindMeterPivot", "WindMeterScaler", "WindMeterNode"}) {
    engine::GameObject* c = engine::GameObject::create(n);
    c->transform().setParent(&sock->transform(), false);
  }
  auto* m = sock->addComponent<game::GSWindMeterAux>([](game::GSWindMeterAux& k) {
    // A filter of 1 takes over the whole new value at each step, so the filtered wind can be
    // compared with the current one without waiting for it to settle.
    k.neg_windspeed_filter = 1;
  });
  engine.run(5, 0.02f);
  const Vector3 w = game::GWindBasic::windAt({0, 0, 0});
  // In still air the direction below would be meaningless.
  ASSERT_GT(glm::length(w), 1);
  EXPECT_NEAR(glm::length(m->neg_windspeed_filtered - (-w)), 0, 1e-3);
  const Vector3 f = sock->transform().find("WindMeterPivot")->forward();
  // The filtered value is the negated wind, so the pivot faces into the wind. A dot product above
  // 0.999 allows about 2.5 degrees of error.
  EXPECT_GT(glm::dot(f, engine::math::normalized(-w)), 0.999f);
  EXPECT_GT(m->vangle, 10);
}

TEST(RotorBreak, StaysAtItsMountAndLosesItsVelocity) {
  aidstest::AidsEngine engine;
  engine::GameObject* plane = aidstest::makeAircraft({0, 100, 0});
  engine::GameObject* rotor = engine::GameObject::create("rotor");
  rotor->transform().setParent(&plane->transform(), false);
  rotor->transform().setLocalPosition({0, 2, 0});
  auto* r = rotor->addComponent<game::GSRotorBreakAux>();
  // The first step finds the aircraft through the parents and records the local position (0, 2, 0)
  // as the mount. The later displacement has to come after it, or the wrong place would be
  // recorded.
  engine.step(0.02f);
  EXPECT_EQ(r->parentGAircraft.get(), plane->getComponent<game::GAircraft>());
  rotor->transform().setLocalPosition({3, 3, 3});
  engine.step(0.02f);
  EXPECT_EQ(rotor->transform().localPosition(), (Vector3{0, 2, 0}));
}

TEST(Exhaust, EmissionFollowsTheThrottle) {
  aidstest::AidsEngine engine;
  engine::GameObject* plane = aidstest::makeAircraft({0, 100, 0});
  auto* a = plane->getComponent<game::GAircraft>();
  a->inputThrottleSource = game::GAircraft::TAxisSource::user;
  engine::GameObject* pipe = engine::GameObject::create("exhaust");
  pipe->transform().setParent(&plane->transform(), false);
  auto* ps = pipe->addComponent<engine::ParticleSystem>();
  pipe->addComponent<game::GSParticleAux>();
  a->inputThrottle_output = 0.456f;
  engine.step(0.02f);
  // 0.456 x 100 = 45.6 is cut to the whole number 45, not rounded to 46.
  EXPECT_EQ(ps->emissionRate, 45);
}

// The area rises by a hundredth of the viewer's height above its starting level: (1010 - 10) / 100
// = 10, so 10 becomes 20. A viewer below that level adds nothing. The return to 10 also shows that
// the rise is worked out from the starting height and does not build up.
TEST(AreaHeight, RisesByAShareOfTheViewersClimb) {
  aidstest::AidsEngine engine;
  engine::GameObject* viewer = engine::GameObject::create("viewer");
  engine::GameObject* area = engine::GameObject::create("area");
  area->transform().setPosition({5, 10, 7});
  area->addComponent<game::GSAreaHeight>([&](game::GSAreaHeight& k) { k.viewer = viewer; });
  viewer->transform().setPosition({0, 1010, 0});
  engine.step(0.02f);
  EXPECT_EQ(area->transform().position(), (Vector3{5, 20, 7}));
  viewer->transform().setPosition({0, -50, 0});
  engine.step(0.02f);
  EXPECT_EQ(area->transform().position(), (Vector3{5, 10, 7}));
}

}  // namespace
