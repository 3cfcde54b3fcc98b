// The program-wide wind, the blast and the per-aircraft vibration.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace game {
namespace {

// Checks the wind felt at a point, which comes from an outward blast and a gusting wind object,
// and the shake and vibration that each aircraft keeps for itself. The wind is set and sampled
// through static calls on GWindBasic, while the shake goes through a GAircraft component. Tests of
// fading run the engine between two samples, since samples with no step between them give the same
// value.
class FlightWind : public ::testing::Test {
 protected:
  void SetUp() override {}
  engine::Engine engine;
};

TEST_F(FlightWind, NoWindObjectAndNoBlastMeansStillAir) {
  EXPECT_EQ(GWindBasic::windAt({3, 4, 5}), (engine::Vector3{0}));
  EXPECT_EQ(GWindBasic::windAt({0, 0, 0}), (engine::Vector3{0}));  // the blast centre: no NaN
}

TEST_F(FlightWind, BlastPushesOutwardAndFadesWithDistance) {
  // Sampled below with no step in between, so the full 8 still applies: 2 * 8 / 2.83 is about
  // 5.66.
  GWindBasic::blowSet({1, 0, 0}, 8, 2, 1, 1.5f);
  const engine::Vector3 b = GWindBasic::windAt({3, 0, 0});
  // d = (2, 0, 0); b = d * 8 / 2^1.5
  EXPECT_NEAR(b.x, 2 * 8 / std::pow(2.0f, 1.5f), 1e-4);
  EXPECT_EQ(b.y, 0);
  // At the centre both the offset and the distance are 0, and 0 / 0^1.5 would be NaN; the wind has
  // to be zero there.
  const engine::Vector3 atCentre = GWindBasic::windAt({1, 0, 0});
  EXPECT_TRUE(std::isfinite(atCentre.x) && std::isfinite(atCentre.y) && std::isfinite(atCentre.z));
  EXPECT_EQ(atCentre, (engine::Vector3{0}));
}

TEST_F(FlightWind, BlastAmountIsUpdatedAtMostOncePerStepOfRealTime) {
  GWindBasic::blowSet({0, 0, 0}, 10, 1, 0, 1);
  engine.run(3, 0.02f);  // 0.06 s of real time
  const engine::Vector3 first = GWindBasic::windAt({1, 0, 0});
  const float amount = GWindBasic::globals->blowAmmount;
  // Only 0.06 s of a blast lasting 1 s has passed, so the amount must have dropped, but by less
  // than a tenth.
  EXPECT_LT(amount, 10.0f);
  EXPECT_GT(amount, 9.0f);
  // No step has run since the first sample, so asking again may neither change the wind nor lower
  // the amount further.
  EXPECT_EQ(GWindBasic::windAt({1, 0, 0}), first);
  EXPECT_EQ(GWindBasic::globals->blowAmmount, amount);
}

TEST_F(FlightWind, ZeroDurationBlastEndsAtTheNextUpdate) {
  GWindBasic::blowSet({0, 0, 0}, 10, 0, 1, 1);
  EXPECT_GT(GWindBasic::windAt({1, 0, 0}).x, 0);  // acts until the next update
  engine.run(2, 0.02f);
  EXPECT_EQ(GWindBasic::windAt({1, 0, 0}), (engine::Vector3{0}));
}

TEST_F(FlightWind, GustStrengthFollowsTheTwoSines) {
  GWindBasic w;
  EXPECT_FLOAT_EQ(w.calcWindForce(), 2);  // 1 + 1 * 1/2 + 1 * 1/2
  // Puts the first sine at its peak, 15.7 * 0.1 = pi / 2, and the second at 0.3 of that angle,
  // where it is 0.454. The force is then 1 + 1 + 0.727 = 2.727.
  w.gust_t = engine::math::kPi / 2 / 0.1f;
  EXPECT_NEAR(w.calcWindForce(), 1 + 1 + (1 + std::sin(engine::math::kPi / 2 * 0.3f)) / 2, 1e-4);
}

TEST_F(FlightWind, WindObjectBlowsAlongItsForwardAxis) {
  engine::GameObject* g = engine::GameObject::create("wind");
  // A yaw of 90 degrees turns the forward axis from +Z to +X, so the gust's starting strength of 2
  // shows up in x.
  g->transform().setEulerAngles({0, 90, 0});
  g->addComponent<GWindBasic>();
  engine.step(0.02f);
  const engine::Vector3 w = GWindBasic::windAt({0, 0, 0});
  EXPECT_NEAR(w.x, 2.0f, 1e-2);
  EXPECT_NEAR(w.z, 0.0f, 1e-4);
  EXPECT_EQ(GWindBasic::globals->windManager, g->getComponent<GWindBasic>());
}

TEST_F(FlightWind, VibrationShakeDecaysOverItsDuration) {
  GAircraft* a = engine::GameObject::create("a")->addComponent<GAircraft>();
  a->vibrationSet({0, 1, 0}, 4, 1, 0);
  EXPECT_EQ(a->vibrationGet(), (engine::Vector3{0, 4, 0}));  // not yet re-computed
  engine.run(25, 0.02f);                                     // 0.5 s
  const engine::Vector3 v = a->vibrationGet();
  EXPECT_NEAR(v.y, 4 * 0.5f, 0.1f);  // r about 0.5, cos(0) = 1
  // 0.5 s and another 0.6 s make 1.1 s, past the duration of 1.
  engine.run(30, 0.02f);
  a->vibrationGet();  // the update that runs past the end
  engine.run(2, 0.02f);
  EXPECT_EQ(a->vibrationGet(), (engine::Vector3{0}));
}

TEST_F(FlightWind, VibratorsStaySaturatedAndFinite) {
  GAircraft* a = engine::GameObject::create("a")->addComponent<GAircraft>();
  // Index 16 is one past the last slot: it yields 0 and must not create the table either.
  EXPECT_EQ(a->vibration(16, 0.02f), 0);
  EXPECT_TRUE(a->vibrators.empty());
  float peak = 0;
  for (int i = 0; i < 3000; ++i) {
    const float v = a->vibration(i % 6, 0.02f);
    ASSERT_TRUE(std::isfinite(v));
    peak = std::max(peak, std::fabs(v));
  }
  EXPECT_LE(peak, 0.5f);
  EXPECT_GT(peak, 0.0f);
  ASSERT_EQ(a->vibrators.size(), 16u);
  EXPECT_EQ(a->vibrators[3]->subvibratorsCount, 3);
  // The loop asked for indices 0 to 5 only, so slot 7 was never filled.
  EXPECT_EQ(a->vibrators[7], nullptr);
}

TEST_F(FlightWind, ZeroLengthBurstIsSilentNotNaN) {
  GAircraft* a = engine::GameObject::create("a")->addComponent<GAircraft>();
  a->vibration(0, 0.02f);
  // The first call has created vibrator 0. Each of its bursts is changed, so none is left to add a
  // normal value and the result must be exactly 0; a share of 0.5 / 0 would not be finite.
  for (auto& s : a->vibrators[0]->subvibrators) {
    s.totalTime = 0;
    s.remainingTime = 0.5f;  // still running, but drawn with no length
  }
  const float v = a->vibration(0, 0.02f);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace game
