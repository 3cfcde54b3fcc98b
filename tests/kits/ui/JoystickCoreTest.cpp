// The stick geometry every on-screen stick shares: the rim clamp and the radial dead zone.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/ui/JoystickCore.h"

namespace {

using engine::Vector2;
using ui::JoystickCore;

// One row of the table: a raw offset from the stick's centre and the value it must read. Offset
// and radius share one unit, while the dead zone is a fraction of the radius. So 11 of 50 is 0.22,
// and (0.22 - 0.2) / 0.8 gives 0.025.
struct ValueCase {
  const char* name;
  Vector2 offset;
  float radius, deadZone;
  Vector2 value;
};

class StickValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(StickValue, ClampsToTheRimAndSkipsTheDeadZone) {
  const ValueCase& c = GetParam();
  const Vector2 v = JoystickCore::valueOf(c.offset, c.radius, c.deadZone);
  EXPECT_NEAR(v.x, c.value.x, 1e-5f);
  EXPECT_NEAR(v.y, c.value.y, 1e-5f);
  // Holds for every row, however far the offset lies past the rim; the slack covers float
  // rounding.
  EXPECT_LE(glm::length(v), 1.0f + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StickValue,
    ::testing::Values(
        ValueCase{"Centre", {0, 0}, 50, 0.2f, {0, 0}},
        ValueCase{"InsideTheDeadZoneReadsZero", {6, -6}, 50, 0.2f, {0, 0}},
        ValueCase{"JustPastTheDeadZoneStartsNearZero", {11, 0}, 50, 0.2f, {0.025f, 0}},
        // Halfway out of 0.2 .. 1: (0.6 - 0.2) / 0.8 = 0.5.
        ValueCase{"RescaledBetweenZoneAndRim", {0, 30}, 50, 0.2f, {0, 0.5f}},
        ValueCase{"AtTheRimReadsOne", {-50, 0}, 50, 0.2f, {-1, 0}},
        // (300, 400) is 500 long: (0.6, 0.8) at the rim.
        ValueCase{"PastTheRimKeepsTheDirection", {300, 400}, 50, 0.2f, {0.6f, 0.8f}},
        ValueCase{"NoDeadZoneIsLinear", {10, 20}, 100, 0, {0.1f, 0.2f}},
        ValueCase{"ZeroRadiusReadsCentred", {10, 20}, 0, 0, {0, 0}},
        ValueCase{"NegativeRadiusReadsCentred", {10, 20}, -5, 0, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StickClamp, ShortensOnlyPastTheRadius) {
  // Length 5 is within 10, so the offset must come back exactly; length 50 is scaled by 10 / 50.
  EXPECT_EQ(JoystickCore::clampToRadius({3, 4}, 10), (Vector2{3, 4}));
  const Vector2 c = JoystickCore::clampToRadius({30, 40}, 10);
  EXPECT_NEAR(c.x, 6, 1e-5f);
  EXPECT_NEAR(c.y, 8, 1e-5f);
  EXPECT_EQ(JoystickCore::clampToRadius({30, 40}, 0), (Vector2{0, 0}));
}

TEST(StickDeadZone, IsContinuousAtTheZoneEdge) {
  // No jump when the stick leaves the dead zone: just outside reads just above zero.
  const float zone = 0.25f;
  // The input here is already a fraction of the radius. Just outside, the rescaled value is 0.0001
  // / 0.75, about 0.00013; a zone that only cut off, without rescaling, would read 0.2501 and fail
  // the upper bound.
  const Vector2 inside = JoystickCore::applyDeadZone({zone - 1e-4f, 0}, zone);
  const Vector2 outside = JoystickCore::applyDeadZone({zone + 1e-4f, 0}, zone);
  EXPECT_EQ(inside, (Vector2{0, 0}));
  EXPECT_GT(outside.x, 0);
  EXPECT_LT(outside.x, 1e-3f);
}

}  // namespace
