// One surface element: flow, laminar analysis, drag and lift against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace game {
namespace {

class FlightSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* root = engine::GameObject::create("plane");
    a = root->addComponent<GAircraft>();
    a->globalDebugNodes = false;
    a->kineticsSurfaceMethod = GAircraft::TSurfaceMethod::deltaFiltered;
    a->kdrag = a->klift = 1;  // unit force factors keep the expected numbers plain
    child = engine::GameObject::create("wing_surface_");
    child->transform().setParent(&root->transform(), false);
    d.sceneObject = child;
    // A wing 2 wide, 0.1 thick, 1 deep: thin along Y.
    d.cachedXScale = 2;
    d.cachedYScale = 0.1f;
    d.cachedZScale = 1;
    d.cachedXSurface = 0.1f;
    d.cachedYSurface = 2;
    d.cachedZSurface = 0.2f;
  }
  // The element stands still; the air moves past it with `air`.
  void flow(const engine::Vector3& air) {
    a->neg_windspeed = air;
    d.lastPosition = child->transform().position();
    a->ProcessLiftnDragOfElement(nullptr, &d);
  }
  engine::Engine engine;
  GAircraft* a = nullptr;
  engine::GameObject* child = nullptr;
  GAircraft::LabeledSurfaceDesc d;
};

TEST_F(FlightSurface, DefaultFacesGiveTheDefaultLiftWhateverTheOwnCoefficient) {
  d.coefficientYLiftWhenZNegativeFlow = 0.9f;  // ignored on a default face
  flow({0, 0, 10});
  // Y+ face, flow along +Z: 10^2 * area Z 0.2 * 0.1 = 2, straight up.
  EXPECT_NEAR(a->lift.y, 2.0f, 1e-4);
  EXPECT_NEAR(glm::length(a->drag), 0.0f, 1e-6);
  EXPECT_NEAR(d.lift.y, 2.0f, 1e-4);
  d.shapeZNegative = TSurfaceShapeType::custom_shape;
  flow({0, 0, 10});
  EXPECT_NEAR(a->lift.y, 100 * 0.2f * 0.9f, 1e-3);
}

TEST_F(FlightSurface, FlatPlateDragAgainstItsFace) {
  d.shapeYNegative = TSurfaceShapeType::naca_profile;
  flow({0, -10, 0});  // the plate moves down through the air
  // Y- face: -a|a| = 100 along up, times drag 1.15 and area Y 2.
  EXPECT_NEAR(a->drag.y, 100 * 1.15f * 2, 1e-3);
  EXPECT_NEAR(a->lift.y, 0, 1e-6);  // a naca face has no vertical lift
}

TEST_F(FlightSurface, EqualScalesPickNoThinAxis) {
  d.cachedXScale = d.cachedYScale = d.cachedZScale = 1;
  flow({0, 0, 10});
  EXPECT_EQ(glm::length(a->lift), 0);
  EXPECT_EQ(glm::length(a->drag), 0);
  d.surfaceEnableThin = false;  // all faces then take part
  flow({0, 0, 10});
  EXPECT_NEAR(a->drag.z, -100 * 1 * 0.2f, 1e-3);
}

struct LaminarCase {
  float speed, degrees, kz, ky;
  bool stalled;
};

class LaminarTest : public FlightSurface, public ::testing::WithParamInterface<LaminarCase> {};

TEST_P(LaminarTest, TurbulenceReducesForcesByTheAngleOffTheFace) {
  const LaminarCase& c = GetParam();
  d.behaviourZPositive = d.behaviourZNegative = TSurfaceBehaviourType::laminar_analysis;
  d.behaviourYPositive = d.behaviourYNegative = TSurfaceBehaviourType::laminar_analysis;
  const float r = c.degrees * engine::math::kDeg2Rad;
  flow({0, -std::sin(r) * c.speed, std::cos(r) * c.speed});
  EXPECT_NEAR(a->ProcessLiftnDragOfElement_kturbulencez, c.kz, 1e-3);
  EXPECT_NEAR(a->ProcessLiftnDragOfElement_kturbulencey, c.ky, 1e-3);
  EXPECT_EQ(a->stalled_surfaces > 0, c.stalled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaminarTest,
    ::testing::Values(LaminarCase{10, 10, 1, 0, false},  // under 15 degrees: laminar
                                                         // 25 degrees: t = 0.5, k = 1 - 0.5^1.65
                      LaminarCase{10, 25, 1 - 0.31864f, 0, false},
                      LaminarCase{10, 40, 0, 0, true},  // both axes past the stall angle
                      // Fast enough: the Y axis sees 65 degrees at more than 5 units/s.
                      LaminarCase{20, 25, 1 - 0.31864f, 0, true}));

TEST_F(FlightSurface, JustPlacedElementFeelsNoFlow) {
  a->GAircraftDropPointVelocity = true;
  flow({0, 0, 50});
  EXPECT_EQ(a->tmp_v, (engine::Vector3{0}));
  EXPECT_EQ(glm::length(a->lift), 0);
}

TEST_F(FlightSurface, DebugLineListsTheActiveTerms) {
  engine::LogCapture capture;
  a->globalDebugNodes = true;
  d.surfaceDebug = true;
  flow({0, 0, 10});
  bool found = false;
  for (const auto& l : capture.lines())
    if (l.text.find("surf name(wing_surface_) flags(000000-000000100000)") == 0) found = true;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(FlightForceLines, UpdatedOnlyOnceSomethingDrawsLines) {
  engine::Engine engine;
  engine::GameObject* plane = FlightTemplates::buildAeroplane({0, 300, 0});
  GAircraft* a = plane->getComponent<GAircraft>();
  a->globalDebugNodes = false;
  engine.step(0.02f);
  a->placeAt(plane->transform().position(), engine::Vector3{0}, 50.0f, 0.5f);
  engine.run(110, 0.02f);  // past the settling steps: the surfaces carry forces
  const engine::LineRenderer* line = a->labeled_surfaces[0]->lineStrip.get();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->positionCount(), 0) << "headless: nobody looks at the force lines";
  engine::LineRenderer::setDrawn(engine);
  engine.step(0.02f);
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->getPosition(0), a->labeled_surfaces[0]->lastPosition);
  EXPECT_GT(glm::length(line->getPosition(1) - line->getPosition(0)), 0.01f);
  a->globalRenderForceVectors = false;
  const engine::Vector3 frozen = line->getPosition(1);
  engine.step(0.02f);
  EXPECT_EQ(line->getPosition(1), frozen) << "switched off: left as it was";
}

}  // namespace
}  // namespace game
