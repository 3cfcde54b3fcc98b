#include <gtest/gtest.h>

#include "kits/driving/Drivetrain.h"

namespace {

using driving::Drivetrain;
using driving::PedalInput;

struct CurveCase {
  float rpm;
  float torque;
};

class TorqueCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(TorqueCurveTest, StraightLinesBetweenThePointsAndFlatBeyond) {
  driving::TorqueCurve curve;
  curve.points = {{1000, 100}, {3000, 300}, {6000, 150}};
  EXPECT_NEAR(curve.evaluate(GetParam().rpm), GetParam().torque, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Points, TorqueCurveTest,
                         ::testing::Values(CurveCase{0, 100}, CurveCase{1000, 100},
                                           CurveCase{2000, 200}, CurveCase{3000, 300},
                                           CurveCase{4500, 225}, CurveCase{6000, 150},
                                           CurveCase{9000, 150}));

TEST(Drivetrain, AnEmptyCurveGivesNoTorque) {
  driving::TorqueCurve curve;
  curve.points.clear();
  EXPECT_EQ(curve.evaluate(3000), 0.0f);
}

TEST(Drivetrain, ManualShiftingGoesThroughReverseNeutralAndTheGearsInOrder) {
  Drivetrain d;
  d.automatic = false;
  d.setGear(1, true);
  // Down from neutral to reverse, up through neutral to first and on to the top gear.
  d.shiftDown();
  EXPECT_TRUE(d.reversing());
  EXPECT_EQ(d.gear(), 0);
  d.shiftDown();  // nothing below reverse
  EXPECT_TRUE(d.reversing());
  d.shiftUp();
  EXPECT_TRUE(d.neutral());
  d.shiftUp();
  EXPECT_FALSE(d.neutral());
  EXPECT_EQ(d.gear(), 1);
  for (int i = 0; i < 10; ++i) d.shiftUp();
  EXPECT_EQ(d.gear(), d.forwardGears());
  d.shiftDown();
  EXPECT_EQ(d.gear(), d.forwardGears() - 1);
}

TEST(Drivetrain, NoDriveInNeutralOrWhileAGearChanges) {
  Drivetrain d;
  d.automatic = false;
  d.setGear(1, true);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(d.step(PedalInput{1, 0, 0, 0}, 0.02f), 0.0f);
  // In neutral the engine revs freely toward the limiter.
  EXPECT_GT(d.rpm(), 0.9f * d.maxRpm);
  d.shiftUp();  // into first: the clutch is out for shiftTime
  EXPECT_TRUE(d.shifting());
  EXPECT_EQ(d.step(PedalInput{1, 0, 0, 0}, 0.1f), 0.0f);
  d.step(PedalInput{1, 0, 0, 0}, 0.2f);
  EXPECT_FALSE(d.shifting());
  EXPECT_GT(d.step(PedalInput{1, 0, 0, 0}, 0.02f), 0.0f);
}

TEST(Drivetrain, ManualReverseDrivesBackwardOnTheThrottle) {
  Drivetrain d;
  d.automatic = false;
  d.setGear(0, false);
  EXPECT_LT(d.step(PedalInput{1, 0, 0, 0}, 0.02f), 0.0f);
}

TEST(Drivetrain, TorqueIsTheCurveTimesTheGearing) {
  Drivetrain d;
  d.automatic = false;
  d.setGear(2, false);
  // Wheels turning so the engine sits at 3000 rpm in second gear.
  const float wheelRpm = 3000 / (d.gearRatios[1] * d.finalDrive);
  for (int i = 0; i < 200; ++i) d.step(PedalInput{1, 0, 10, wheelRpm}, 0.02f);
  EXPECT_NEAR(d.rpm(), 3000, 5);
  const float expected =
      d.torqueCurve.evaluate(d.rpm()) * d.gearRatios[1] * d.finalDrive * d.efficiency;
  EXPECT_NEAR(d.step(PedalInput{1, 0, 10, wheelRpm}, 0.02f), expected, 1.0f);
  EXPECT_NEAR(d.step(PedalInput{0.5f, 0, 10, wheelRpm}, 0.02f), 0.5f * expected, 2.0f);
}

TEST(Drivetrain, TheLimiterCutsTheDriveAndTheEngineBrakesOffTheThrottle) {
  Drivetrain d;
  d.automatic = false;
  d.setGear(1, false);
  const float overRev = 1.2f * d.maxRpm / (d.gearRatios[0] * d.finalDrive);
  for (int i = 0; i < 200; ++i) d.step(PedalInput{1, 0, 10, overRev}, 0.02f);
  EXPECT_EQ(d.step(PedalInput{1, 0, 10, overRev}, 0.02f), 0.0f);
  const float cruising = 4000 / (d.gearRatios[0] * d.finalDrive);
  for (int i = 0; i < 200; ++i) d.step(PedalInput{0, 0, 10, cruising}, 0.02f);
  EXPECT_LT(d.step(PedalInput{0, 0, 10, cruising}, 0.02f), 0.0f);
}

TEST(Drivetrain, TheAutomaticShiftsUpAndDownByRevolutions) {
  Drivetrain d;
  // Wheels fast enough to pass the up-shift point in first.
  const float fast = (d.shiftUpRpm + 300) / (d.gearRatios[0] * d.finalDrive);
  for (int i = 0; i < 100; ++i) d.step(PedalInput{1, 0, 15, fast, fast}, 0.02f);
  EXPECT_GE(d.gear(), 2);
  const int high = d.gear();
  // Slow wheels: the revolutions drop under the down-shift point and it changes down.
  for (int i = 0; i < 200; ++i) d.step(PedalInput{0.2f, 0, 3, 100, 100}, 0.02f);
  EXPECT_LT(d.gear(), high);
  EXPECT_EQ(d.gear(), 1);
}

TEST(Drivetrain, TheAutomaticBacksUpOnTheBrakePedalAtAStand) {
  Drivetrain d;
  // Braking while still rolling is braking.
  d.step(PedalInput{0, 1, 3, 100}, 0.02f);
  EXPECT_EQ(d.gear(), 1);
  // At a stand the held brake selects reverse, and then the brake pedal drives backward.
  d.step(PedalInput{0, 1, 0, 0}, 0.02f);
  EXPECT_TRUE(d.reversing());
  for (int i = 0; i < 20; ++i) d.step(PedalInput{0, 1, 0, 0}, 0.02f);
  EXPECT_LT(d.step(PedalInput{0, 1, 0, 0}, 0.02f), 0.0f);
  EXPECT_EQ(d.brakePedal(PedalInput{0, 1, 0, 0}), 0.0f);
  EXPECT_EQ(d.brakePedal(PedalInput{1, 0, -2, -50}), 1.0f);  // the throttle pedal stops it
  // Stopped again, the throttle takes it back into first.
  d.step(PedalInput{1, 0, 0, 0}, 0.02f);
  EXPECT_EQ(d.gear(), 1);
  EXPECT_FALSE(d.reversing());
}

TEST(Drivetrain, TheShiftBarFillsFromIdleToTheUpShiftPoint) {
  Drivetrain d;
  d.automatic = false;
  d.setGear(1, true);
  for (int i = 0; i < 100; ++i) d.step(PedalInput{0, 0, 0, 0}, 0.02f);
  EXPECT_NEAR(d.shiftPower(), 0.0f, 0.5f);
  for (int i = 0; i < 200; ++i) d.step(PedalInput{1, 0, 0, 0}, 0.02f);
  EXPECT_EQ(d.shiftPower(), 100.0f);
}

}  // namespace
