// The "AUTO" button: engaging hands the aircraft to the goto law with the target on the route's
// current corner, the corner steps on once the aircraft passes within the radius (flat), and
// letting go gives the pilot's law back; the label shows which; without a target or a route the
// button does nothing.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/flight/aids/FlightAutopilot.h"
#include "game/flight/aids/GAircraftController.h"
#include "tests/game/flight/aids/AidsTestScene.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::FlightAutopilot;
using game::GAircraftController;
using Law = game::TAircraftControllerType;

class Autopilot : public ::testing::Test {
 protected:
  void SetUp() override {
    plane = aidstest::makeAircraft({0, 100, 0});
    target = GameObject::create("Target");
    c = plane->addComponent<GAircraftController>([](GAircraftController& k) {
      k.type = Law::basic_touch_control;
      k.targetObjectName = "Target";
    });
    GameObject* labelObj = GameObject::create("label");
    label = labelObj->addComponent<engine::Text>();
    ap = plane->addComponent<FlightAutopilot>([&](FlightAutopilot& a) {
      a.route = {{1000, 100, 0}, {1000, 100, 1000}, {0, 80, 1000}};
      a.cornerRadius = 300;
      a.label = label;
    });
    engine.step(0.02f);
  }
  void flyTo(const Vector3& p) {
    plane->transform().setPosition(p);
    engine.step(0.02f);
  }
  aidstest::AidsEngine engine;
  aidstest::KeyScope keys;
  GameObject* plane = nullptr;
  GameObject* target = nullptr;
  GAircraftController* c = nullptr;
  FlightAutopilot* ap = nullptr;
  engine::Text* label = nullptr;
};

TEST_F(Autopilot, EngagingFliesTheGotoLawAtTheCurrentCorner) {
  EXPECT_EQ(label->text, "AUTO");
  ap->ToggleAutopilot();
  EXPECT_TRUE(ap->engaged);
  EXPECT_EQ(c->type, Law::airplane_goto);
  EXPECT_EQ(target->transform().position(), Vector3(1000, 100, 0));
  EXPECT_EQ(label->text, "AUTO ON");
  ap->ToggleAutopilot();
  EXPECT_FALSE(ap->engaged);
  EXPECT_EQ(c->type, Law::basic_touch_control);
  EXPECT_EQ(label->text, "AUTO");
}

TEST_F(Autopilot, CornersStepOnWithinTheRadiusMeasuredFlatAndWrapRound) {
  ap->Engage();
  flyTo({600, 100, 0});  // 400 away: not yet
  EXPECT_EQ(ap->corner, 0);
  flyTo({750, 400, 0});  // 250 away on the ground plane, 300 above: taken
  EXPECT_EQ(ap->corner, 1);
  EXPECT_EQ(target->transform().position(), Vector3(1000, 100, 1000));
  flyTo({1000, 100, 900});
  EXPECT_EQ(ap->corner, 2);
  flyTo({100, 80, 1000});
  EXPECT_EQ(ap->corner, 0);  // round again
  EXPECT_EQ(target->transform().position(), Vector3(1000, 100, 0));
}

TEST_F(Autopilot, LettingGoKeepsTheCornerAndEngagingAgainResumesThere) {
  ap->Engage();
  flyTo({900, 100, 0});
  ap->Disengage();
  flyTo({1000, 100, 950});  // not flown by the autopilot: no step
  EXPECT_EQ(ap->corner, 1);
  ap->Engage();
  EXPECT_EQ(target->transform().position(), Vector3(1000, 100, 1000));
}

TEST_F(Autopilot, LeavingTheAircraftGivesThePilotsLawBack) {
  ap->Engage();
  plane->setActive(false);
  EXPECT_FALSE(ap->engaged);
  EXPECT_EQ(c->type, Law::basic_touch_control);
}

TEST_F(Autopilot, WithoutATargetOrARouteTheButtonDoesNothing) {
  struct Case {
    bool clearTarget, clearRoute;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& k : cases) {
    if (k.clearTarget) c->target = nullptr;
    if (k.clearRoute) ap->route.clear();
    ap->ToggleAutopilot();
    EXPECT_FALSE(ap->engaged);
    EXPECT_EQ(c->type, Law::basic_touch_control);
    EXPECT_EQ(label->text, "AUTO");
    c->target = target;
    ap->route = {{1000, 100, 0}};
  }
}

}  // namespace
