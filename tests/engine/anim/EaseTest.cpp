/*
 * Checks the easing curves as plain functions of progress, without an engine. A table pins chosen
 * points to values worked out by hand, and two broader tests hold for whole groups of curves: the
 * end points with clamping, and the symmetry of the in-out kinds.
 */
#include <gtest/gtest.h>

#include "engine/anim/Ease.h"

namespace {

struct EaseCase {
  engine::Ease ease;
  float t;
  float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchesHandComputedValue) {
  const EaseCase c = GetParam();
  EXPECT_NEAR(engine::evaluateEase(c.ease, c.t), c.expected, 1e-5f)
      << engine::enumName(c.ease) << " at " << c.t;
}

using E = engine::Ease;
// For example, InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, and InBounce at 0.5 is 1 minus OutBounce
// at 0.5, 1 - 0.765625 = 0.234375. Back and elastic curves leave the range 0 to 1 on purpose.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseValues,
    ::testing::Values(
        EaseCase{E::Linear, 0.25f, 0.25f}, EaseCase{E::InQuad, 0.5f, 0.25f},
        EaseCase{E::OutQuad, 0.5f, 0.75f}, EaseCase{E::InOutQuad, 0.25f, 0.125f},
        EaseCase{E::InOutQuad, 0.75f, 0.875f}, EaseCase{E::InCubic, 0.5f, 0.125f},
        EaseCase{E::OutCubic, 0.5f, 0.875f}, EaseCase{E::InOutCubic, 0.25f, 0.0625f},
        EaseCase{E::InOutCubic, 0.75f, 0.9375f}, EaseCase{E::InSine, 0.5f, 0.29289322f},
        EaseCase{E::OutSine, 0.5f, 0.70710678f}, EaseCase{E::InOutSine, 0.25f, 0.14644661f},
        EaseCase{E::InExpo, 0.5f, 0.03125f}, EaseCase{E::OutExpo, 0.5f, 0.96875f},
        EaseCase{E::InOutExpo, 0.25f, 0.015625f}, EaseCase{E::InBack, 0.5f, -0.0876975f},
        EaseCase{E::OutBack, 0.5f, 1.0876975f}, EaseCase{E::OutBounce, 0.2f, 0.3025f},
        EaseCase{E::OutBounce, 0.5f, 0.765625f}, EaseCase{E::InBounce, 0.5f, 0.234375f},
        EaseCase{E::InElastic, 0.5f, -0.015625f}, EaseCase{E::InElastic, 0.9f, -0.25f},
        EaseCase{E::OutElastic, 0.5f, 1.015625f}));

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // The curves come from the enum's own entries, so a newly listed one is tested without a change
  // here.
  for (const auto& n : engine::enumEntries(E{})) {
    const E e = static_cast<E>(n.value);
    EXPECT_NEAR(engine::evaluateEase(e, 0), 0.0f, 1e-6f) << n.name;
    EXPECT_NEAR(engine::evaluateEase(e, 1), 1.0f, 1e-6f) << n.name;
    EXPECT_NEAR(engine::evaluateEase(e, 2), 1.0f, 1e-6f) << n.name << " clamps past the end";
  }
}

// The second half mirrors the first: InOutQuad gives 0.18 at 0.3 and 0.82 at 0.7, which add up to
// 1.
TEST(Ease, InOutCurvesAreSymmetric) {
  for (E e : {E::InOutQuad, E::InOutCubic, E::InOutSine, E::InOutExpo, E::InOutBack, E::InOutBounce,
              E::InOutElastic})
    for (float t : {0.1f, 0.3f, 0.45f})
      EXPECT_NEAR(engine::evaluateEase(e, t), 1 - engine::evaluateEase(e, 1 - t), 1e-5f)
          << engine::enumName(e) << " at " << t;
}

}  // namespace
