// The engine force: the climb and descend buttons step it per frame within 0..100, and setting
// it spins the rotors and pitches the engine sound.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "tests/game/vehicles/HeliTestScene.h"

namespace {

using heli_test::kFrame;

// Drives the engine force two ways: through the shared climb and descend flags that the helicopter
// reads as frames run, and through direct calls to setEngineForce. Each test spawns a weightless,
// drag-free helicopter in the air, sets its flags or force, steps the engine where frames matter,
// then reads back the force, rotor speeds and sound pitch. The button path keeps the force within
// 0 to 100, while the setter stores what it is given.
class EngineForce : public heli_test::HeliScene {};

TEST_F(EngineForce, HoldingClimbReachesHundredInHundredFramesAndStaysThere) {
  spawnFree({0, 50, 0});
  flags().heliUp = true;
  for (int frame = 1; frame <= 100; ++frame) {
    engine.step(kFrame);
    ASSERT_FLOAT_EQ(heli->EngineForce(), static_cast<float>(frame)) << "frame " << frame;
  }
  // Thirty more frames with the button still held show that the force stops at 100 instead of
  // reaching 130.
  engine.run(30, kFrame);
  EXPECT_FLOAT_EQ(heli->EngineForce(), 100);
  EXPECT_FLOAT_EQ(heli->MainRotorController->RotarSpeed(), 360);
  EXPECT_FLOAT_EQ(heli->SubRotorController->RotarSpeed(), 360);
  EXPECT_FLOAT_EQ(heli->HelicopterSound->pitch(), 1.2f);
}

struct ButtonCase {
  const char* name;
  bool up, down, activeControl;
  float start;
  int frames;
  float expected;
};

class ButtonSteps : public heli_test::HeliScene,
                    public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonSteps, ChangeTheForceOncePerFrameWithinItsRange) {
  const ButtonCase& c = GetParam();
  spawnFree({0, 50, 0});
  // The starting force goes in before any frame runs, so the expected value is this start plus the
  // button steps alone.
  heli->setEngineForce(c.start);
  heli->activeControl = c.activeControl;
  flags().heliUp = c.up;
  flags().heliDown = c.down;
  engine.run(c.frames, kFrame);
  EXPECT_FLOAT_EQ(heli->EngineForce(), c.expected);
}

// Climb adds 1 per frame and descend takes 0.5, so both held gain 0.5: four frames from 0 give 2.
// The 99.8 case fixes the order: 99.8 + 1 is cut to 100, then 0.5 comes off, giving 99.5.
// Descending first would end at 100. From 0.7, two descents pass 0.2 and stop at 0, not -0.3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonSteps,
    ::testing::Values(ButtonCase{"ClimbThreeFrames", true, false, true, 0, 3, 3},
                      ButtonCase{"DescendHalfPerFrame", false, true, true, 10, 4, 8},
                      ButtonCase{"DescendSnapsToZero", false, true, true, 0.7f, 2, 0},
                      ButtonCase{"DescendHoldsAtZero", false, true, true, 1, 10, 0},
                      ButtonCase{"BothNearTopClampThenDescend", true, true, true, 99.8f, 1, 99.5f},
                      ButtonCase{"BothFromZeroNetHalf", true, true, true, 0, 4, 2},
                      ButtonCase{"NeitherKeepsIt", false, false, true, 42, 20, 42},
                      ButtonCase{"ParkedIgnoresClimb", true, false, false, 42, 20, 42},
                      ButtonCase{"ParkedIgnoresDescend", false, true, false, 42, 20, 42}),
    [](const auto& info) { return std::string(info.param.name); });

struct SetterCase {
  float force, mainSpeed, tailSpeed, pitch;
};

class EngineForceSetter : public heli_test::HeliScene,
                          public ::testing::WithParamInterface<SetterCase> {};

TEST_P(EngineForceSetter, DrivesRotorsAndSound) {
  const SetterCase& c = GetParam();
  spawnFree({0, 50, 0});
  heli->setEngineForce(c.force);
  EXPECT_FLOAT_EQ(heli->EngineForce(), c.force);
  EXPECT_FLOAT_EQ(heli->MainRotorController->RotarSpeed(), c.mainSpeed);
  EXPECT_FLOAT_EQ(heli->SubRotorController->RotarSpeed(), c.tailSpeed);
  EXPECT_FLOAT_EQ(heli->HelicopterSound->pitch(), c.pitch);
}

// The rows fit a main rotor speed of 80 times the force and a tail speed of 40 times, both held to
// 50..360, and a pitch of force / 40 held to 0..1.2. Force 1 gives a tail speed of 40, raised to
// 50. Force -5 is stored as it is, yet the outputs stay at their lower limits.
INSTANTIATE_TEST_SUITE_P(Table, EngineForceSetter,
                         ::testing::Values(SetterCase{0, 50, 50, 0}, SetterCase{1, 80, 50, 0.025f},
                                           SetterCase{2, 160, 80, 0.05f},
                                           SetterCase{4.5f, 360, 180, 0.1125f},
                                           SetterCase{40, 360, 360, 1.0f},
                                           SetterCase{100, 360, 360, 1.2f},
                                           SetterCase{-5, 50, 50, 0}));

// The rotor and sound references are optional: the setter has to skip the empty ones and still
// store the force.
TEST_F(EngineForce, SetterWithoutRotorsOrSoundStillStoresTheForce) {
  spawnFree({0, 50, 0});
  heli->MainRotorController.reset();
  heli->SubRotorController.reset();
  heli->HelicopterSound.reset();
  heli->setEngineForce(12);
  EXPECT_FLOAT_EQ(heli->EngineForce(), 12);
}

TEST_F(EngineForce, ButtonHandlersSetAndClearTheirFlagsByName) {
  spawnFree({0, 50, 0});
  struct Pair {
    const char* down;
    const char* up;
    bool TarnHeli::HelicopterController::*flag;
  };
  using H = TarnHeli::HelicopterController;
  // Handlers are looked up by these exact strings, including the "pointerdoUp" endings, so
  // renaming a handler breaks its lookup.
  const Pair pairs[] = {
      {"speedup_pointerdown", "speedup_pointerup", &H::Move_up},
      {"speeddown_pointerdown", "speeddown_pointerup", &H::Move_Down},
      {"Forward_move_pointerdown", "Forward_move_pointerdoUp", &H::Forward_move},
      {"Backward_move_pointerdown", "Backward_move_pointerdoUp", &H::Backward_move},
      {"Right_move_pointerdown", "Right_move_pointerdoUp", &H::Right_move},
      {"Left_move_pointerdown", "Left_move_pointerdoUp", &H::Left_move},
  };
  for (const Pair& p : pairs) {
    ASSERT_TRUE(heli->callMethod(p.down)) << p.down;
    EXPECT_TRUE(heli->*p.flag) << p.down;
    ASSERT_TRUE(heli->callMethod(p.up)) << p.up;
    EXPECT_FALSE(heli->*p.flag) << p.up;
  }
  // The on-screen direction flags do not steer the force model.
  heli->Forward_move_pointerdown();
  heli->Right_move_pointerdown();
  engine.run(20, kFrame);
  EXPECT_EQ(heli->hMove, (engine::Vector2{0, 0}));
}

}  // namespace
