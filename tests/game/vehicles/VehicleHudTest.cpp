/*
 * Checks what the player sees and touches while driving: gear text, rev needle, panels, the choice
 * of control scheme, the follow camera and the steering slider. The gear, needle and panel checks
 * call static GameUI functions, so they need no running HUD. The scheme tests build a rig, two
 * helicopters and a chooser, then follow one choice from the chooser into the saved preference,
 * the visible buttons and both helicopters. Preferences are kept in memory, so one test's choice
 * does not reach the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "game/state/Constants.h"
#include "game/vehicles/FollowTargetCamera.h"
#include "game/vehicles/GameUI.h"
#include "game/vehicles/HelicopterController.h"
#include "game/vehicles/VehicleSettings.h"
#include "game/vehicles/steerReset.h"

namespace {

namespace math = engine::math;

// One row of the gear table: the name becomes part of the test's name, the next four fields are
// the inputs, and the last two are the expected text and colour.
struct GearCase {
  const char* name;
  bool automatic;
  bool neutral;
  int gear;
  float speed;
  const char* text;
  engine::Color color;
};

// Forward gears are green, reverse is red and neutral is white.
const engine::Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kWhite{1, 1, 1, 1};

class GearTextTest : public ::testing::TestWithParam<GearCase> {};

TEST_P(GearTextTest, TheDashboardWritesTheGearInItsColour) {
  const GearCase& c = GetParam();
  const GameUI::GearText g = GameUI::gearTextFor(c.automatic, c.neutral, c.gear, c.speed);
  EXPECT_EQ(g.text, c.text);
  EXPECT_EQ(g.color, c.color);
}

// In automatic mode the speed decides: first gear shows N at 0.9 and 1 at 1.1, and reverse, which
// is gear 0, also shows N when nearly standing. In manual mode speed plays no part, so third gear
// shows 3 even at a standstill, and the neutral flag wins over the gear number.
INSTANTIATE_TEST_SUITE_P(
    Gears, GearTextTest,
    ::testing::Values(GearCase{"autoFirstCreeping", true, false, 1, 0.9f, "N", kWhite},
                      GearCase{"autoFirstMoving", true, false, 1, 1.1f, "1", kGreen},
                      GearCase{"autoThird", true, false, 3, 40, "3", kGreen},
                      GearCase{"autoReverseMoving", true, false, 0, 5, "R", kRed},
                      GearCase{"autoReverseStanding", true, false, 0, 0.5f, "N", kWhite},
                      GearCase{"manualNeutral", false, true, 2, 30, "N", kWhite},
                      GearCase{"manualThird", false, false, 3, 0, "3", kGreen},
                      GearCase{"manualReverse", false, false, 0, 0, "R", kRed}),
    [](const auto& info) { return std::string(info.param.name); });

// A number of revolutions and the needle angle in degrees expected for it.
struct NeedleCase {
  float rpm;
  float angle;
};

class NeedleTest : public ::testing::TestWithParam<NeedleCase> {};

TEST_P(NeedleTest, TheNeedleFollowsTheRevolutionsBetweenItsStops) {
  EXPECT_NEAR(GameUI::needleAngle(GetParam().rpm), GetParam().angle, 1e-3f);
}

// The needle turns 0.05 degrees per revolution from -175: 3500 gives 0 and 5300 gives 90. Beyond
// that the stops hold it, so 8000 would be 225 but stays at 90, and -200 would be -185 but stays
// at -180.
INSTANTIATE_TEST_SUITE_P(Revolutions, NeedleTest,
                         ::testing::Values(NeedleCase{0, -175}, NeedleCase{3500, 0},
                                           NeedleCase{5300, 90}, NeedleCase{8000, 90},
                                           NeedleCase{-200, -180}));

// Alpha alone decides whether a panel is already in the wanted state, so a changed flag survives a
// second hide and is only set again by a real change.
TEST(GameUIPanels, ShowingAndHidingSetAllThreeAndSkipAPanelAlreadyThere) {
  engine::Engine e;
  auto* g = engine::GameObject::create("Panel")->addComponent<engine::CanvasGroup>();
  GameUI::showPanel(g, false);
  EXPECT_EQ(g->alpha, 0.0f);
  EXPECT_FALSE(g->interactable);
  EXPECT_FALSE(g->blocksRaycasts);
  g->interactable = true;  // alpha already 0: hiding again leaves it
  GameUI::showPanel(g, false);
  EXPECT_TRUE(g->interactable);
  GameUI::showPanel(g, true);
  EXPECT_EQ(g->alpha, 1.0f);
  EXPECT_TRUE(g->interactable);
  EXPECT_TRUE(g->blocksRaycasts);
  // A panel that was never assigned must be tolerated; reaching the end of the test is the check.
  GameUI::showPanel(nullptr, true);
}

// Builds the objects that a control choice must reach. The two helicopters show that a choice goes
// to all of them and not just to the first one found.
class SchemeTest : public ::testing::Test {
 protected:
  SchemeTest() {
    // The order matters: the rig takes the buttons by index, 0 to 3 for the directions and 4 for
    // the joystick.
    for (auto* name : {"Forward", "Backward", "Left", "Right", "Joystick"})
      buttons.push_back(engine::GameObject::create(name));
    heliA = engine::GameObject::create("HeliA")->addComponent<TarnHeli::HelicopterController>();
    heliB = engine::GameObject::create("HeliB")->addComponent<TarnHeli::HelicopterController>();
    rig = engine::GameObject::create("Rig")->addComponent<FollowTargetCamera>(
        [&](FollowTargetCamera& f) {
          f.forward = buttons[0];
          f.backward = buttons[1];
          f.leftBtn = buttons[2];
          f.rightBtn = buttons[3];
          f.joystick = buttons[4];
        });
    chooser = engine::GameObject::create("Chooser");
    settings = chooser->addComponent<VehicleSettings>();
    // One frame lets the components start, which is when the scheme for an empty store is applied.
    e.step(0.02f);
  }
  // True only when all four are on; the tests that expect them hidden therefore also look at a
  // single button or at the joystick.
  bool directionButtonsShown() const {
    return buttons[0]->activeSelf() && buttons[1]->activeSelf() && buttons[2]->activeSelf() &&
           buttons[3]->activeSelf();
  }
  // Declared before the engine, so the store is in place before any component runs and is
  // destroyed after the engine.
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine e;
  std::vector<engine::GameObject*> buttons;
  TarnHeli::HelicopterController *heliA = nullptr, *heliB = nullptr;
  FollowTargetCamera* rig = nullptr;
  engine::GameObject* chooser = nullptr;
  VehicleSettings* settings = nullptr;
};

TEST_F(SchemeTest, AFirstStartShowsTheDirectionButtons) {
  EXPECT_TRUE(directionButtonsShown());
  EXPECT_FALSE(buttons[4]->activeSelf());
  EXPECT_EQ(heliA->controlMode, TarnHeli::ControlMode::buttons);
}

// Opening the chooser stops the game time and making a choice starts it again. The later choices
// are called on the component directly, although its object is already hidden by the first one.
TEST_F(SchemeTest, EachChoiceIsSavedAndAppliedToEveryHelicopter) {
  settings->Switch_Control();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  settings->ControlSelection("tilt");
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(Constants::GetVehicleControl(), "tilt");
  EXPECT_FALSE(buttons[0]->activeSelf());
  EXPECT_FALSE(buttons[4]->activeSelf());
  EXPECT_EQ(heliA->controlMode, TarnHeli::ControlMode::tilt);
  EXPECT_EQ(heliB->controlMode, TarnHeli::ControlMode::tilt);
  EXPECT_FALSE(chooser->activeSelf());
  settings->ControlSelection("joystick");
  EXPECT_TRUE(buttons[4]->activeSelf());
  EXPECT_FALSE(directionButtonsShown());
  EXPECT_EQ(heliB->controlMode, TarnHeli::ControlMode::joystick);
  settings->ControlSelection("buttons");
  EXPECT_TRUE(directionButtonsShown());
  EXPECT_TRUE(heliA->Buttoncntl_movementchk);
  EXPECT_TRUE(heliB->Buttoncntl_movementchk);
  // Anything else is saved as the joystick.
  settings->ControlSelection("wheel");
  // The stored value is the fallback and not the unknown word, so a later start reads a scheme
  // that exists.
  EXPECT_EQ(Constants::GetVehicleControl(), "joystick");
  EXPECT_FALSE(heliA->Buttoncntl_movementchk);
}

// Pitched by -90 degrees, the target's forward is vertical and has no heading on the ground. The
// rig starts turned to the side, so it must actively turn to the world's forward and stay level;
// 200 frames give it 4 s to settle.
TEST_F(SchemeTest, TheRigFollowsLevelAndFacesTheWorldForwardWhenTheTargetPointsUp) {
  engine::GameObject* target = engine::GameObject::create("Target");
  target->transform().setPositionAndRotation({10, 0, 0}, math::euler(-90, 0, 0));
  rig->Target = target;
  rig->transform().setRotation(math::euler(0, 90, 0));
  for (int i = 0; i < 200; ++i) e.step(0.02f);
  EXPECT_NEAR(rig->transform().position().x, 10.0f, 0.01f);
  EXPECT_GT(rig->transform().forward().z, 0.99f);
  EXPECT_NEAR(rig->transform().up().y, 1.0f, 1e-3f);
}

// The fixture hands the rig no helicopter, so the flags changing on heliA also show that the rig
// finds it by itself. Each flag must last from the press to the release.
TEST_F(SchemeTest, HelicopterButtonsHoldTheirFlags) {
  rig->speedup_pointerdown();
  rig->Left_move_pointerdown();
  EXPECT_TRUE(heliA->Move_up);
  EXPECT_TRUE(heliA->Left_move);
  rig->speedup_pointerup();
  rig->Left_move_pointerdoUp();
  EXPECT_FALSE(heliA->Move_up);
  EXPECT_FALSE(heliA->Left_move);
}

TEST(SteerReset, LettingGoCentresTheSlider) {
  engine::Engine e;
  auto* slider =
      engine::GameObject::create("Steering")->addComponent<engine::Slider>([](engine::Slider& s) {
        // The range must reach below zero: a slider that stops at 0 would cut -0.7 to 0, and the
        // check would pass without any reset.
        s.minValue = -1;
      });
  auto* reset = engine::GameObject::create("Reset")->addComponent<steerReset>();
  reset->Slider = slider;
  slider->setValue(-0.7f);
  reset->resetSteer();
  EXPECT_EQ(slider->value(), 0.0f);
}

}  // namespace
