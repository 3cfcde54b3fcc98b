/*
 * Checks the vector and rotation helpers by themselves, then the placement of objects in a parent
 * and child tree. The expected numbers fix the conventions that other code depends on: the
 * direction each angle turns, rounding, clamping, and the order in which scale, rotation and
 * position combine. The transform tests build small trees from named objects and compare local
 * with world values after parenting, moving or turning them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/Engine.h"

using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
namespace math = engine::math;

namespace {

// Compares each component within a tolerance, since rotations go through float trigonometry and
// seldom land on exact values.
void expectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathEuler, AxesTurnTheWayTheGameExpects) {
  struct Case {
    Vector3 euler;
    Vector3 forward;
  };
  // Yaw turns forward towards +X, positive pitch noses down, roll keeps forward.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},  {{0, 90, 0}, {1, 0, 0}},  {{0, -90, 0}, {-1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}}, {{0, 0, 90}, {0, 0, 1}}, {{0, 180, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) expectNear(math::euler(c.euler) * math::kForward, c.forward);
  // Roll 90 turns the up vector to -X.
  expectNear(math::euler(0, 0, 90) * math::kUp, {-1, 0, 0});
}

// Compares the rotations by the angle between them and not the Euler triples, because different
// triples can describe the same rotation.
TEST(MathEuler, RoundTripsInZeroTo360) {
  const Vector3 cases[] = {{10, 20, 30}, {350, 90.5f, 1}, {45, 270, 180}, {0, 0, 359}};
  for (const Vector3& e : cases) {
    Quaternion q = math::euler(e);
    Quaternion back = math::euler(math::eulerAngles(q));
    EXPECT_LT(math::angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
  }
  // Angles come back in the range from 0 to 360, so a pitch of -10 reads as 350.
  Vector3 e = math::eulerAngles(math::euler(-10, 0, 0));
  EXPECT_NEAR(e.x, 350, 1e-3f);
}

TEST(MathHelpers, ScalarRules) {
  // The difference takes the short way round: from 350 to 10 is 20 degrees across the wrap, not
  // -340.
  EXPECT_FLOAT_EQ(math::deltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(math::deltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(math::moveTowards(0, 10, 3), 3);
  // A step of 3 would pass the target, so the result stops at 10.
  EXPECT_FLOAT_EQ(math::moveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(math::inverseLerp(2, 4, 3), 0.5f);
  EXPECT_FLOAT_EQ(math::lerp(0, 10, 2), 10);  // clamped
  EXPECT_EQ(math::roundToInt(2.5f), 2);       // to even
  EXPECT_EQ(math::roundToInt(3.5f), 4);
  EXPECT_FLOAT_EQ(math::signedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90);
  // A zero vector has no direction; it must come back as zero and not as the NaN that dividing by
  // its length would give.
  expectNear(math::normalized(Vector3{0}), Vector3{0});
}

TEST(MathHelpers, SaturatingSumsStopAtTheInt32Ends) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t a, b, sum, difference;
  };
  // Sum and difference saturate independently. In the second row the sum passes the maximum by 990
  // and is held there, while the difference, kMax - 1010, fits and must be exact.
  const Case cases[] = {
      {600, 50, 650, 550},
      {kMax - 10, 1000, kMax, kMax - 1010},
      {600, kMax, kMax, 600 - kMax},
      {600, kMin, kMin + 600, kMax},  // subtracting the most negative value saturates up
      {-5, kMin, kMin, kMax - 4},     // exact: -5 - min is max - 4
      {kMin, -1, kMin, kMin + 1},
      {kMax, kMax, kMax, 0},
      {kMin, kMin, kMin, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(math::saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(math::saturatingSubtract(c.a, c.b), c.difference) << c.a << " - " << c.b;
  }
}

// GameObject::create takes no engine argument, so each test keeps one alive while it builds its
// objects.
class Transforms : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(Transforms, ChildPlacementComposesParentPositionRotationScale) {
  GameObject* parent = GameObject::create("parent");
  GameObject* child = GameObject::create("child");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  parent->transform().setLocalScale({2, 2, 2});
  child->transform().setParent(&parent->transform(), false);
  child->transform().setLocalPosition({0, 0, 1});
  // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw of 90 to (2, 0, 0), then
  // moved by 10 to (12, 0, 0). Another order would give another point.
  expectNear(child->transform().position(), {12, 0, 0});
  expectNear(child->transform().forward(), {1, 0, 0});
  expectNear(parent->transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
  // A direction is only rotated and keeps its length; a vector is scaled as well, hence 2 in the
  // next check.
  expectNear(parent->transform().transformDirection({0, 0, 1}), {1, 0, 0});
  expectNear(parent->transform().transformVector({0, 0, 1}), {2, 0, 0});
  expectNear(parent->transform().inverseTransformDirection({1, 0, 0}), {0, 0, 1});
  expectNear(child->transform().lossyScale(), {2, 2, 2});
  EXPECT_EQ(&child->transform().root(), &parent->transform());
}

// The second argument of setParent chooses what survives: true keeps the world placement and
// recomputes the local one, false keeps the local values and lets the object move in the world.
TEST_F(Transforms, ReparentingKeepsOrResetsWorldPlacement) {
  GameObject* parent = GameObject::create("parent");
  parent->transform().setPosition({5, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  GameObject* a = GameObject::create("a");
  a->transform().setPosition({1, 2, 3});
  a->transform().setParent(&parent->transform(), true);
  expectNear(a->transform().position(), {1, 2, 3});
  EXPECT_LT(math::angle(a->transform().rotation(), math::kIdentity), 0.01f);

  GameObject* b = GameObject::create("b");
  b->transform().setPosition({1, 2, 3});
  b->transform().setParent(&parent->transform(), false);
  expectNear(b->transform().localPosition(), {1, 2, 3});
  // With the parent at x = 5 and turned by 90, the local (1, 2, 3) lands at (8, 2, -1).
  expectNear(b->transform().position(), parent->transform().transformPoint({1, 2, 3}));
}

TEST_F(Transforms, MovingAParentMovesItsChildren) {
  GameObject* parent = GameObject::create("parent");
  GameObject* child = GameObject::create("child");
  child->transform().setParent(&parent->transform());
  child->transform().setLocalPosition({0, 1, 0});
  (void)child->transform().position();  // cache the world placement
  // The child's own values do not change here, so its cached placement has to be dropped because
  // of the parent; a stale one would still read (0, 1, 0).
  parent->transform().setPosition({0, 0, 5});
  expectNear(child->transform().position(), {0, 1, 5});
}

TEST_F(Transforms, FindByPathAndRefuseCycles) {
  GameObject* a = GameObject::create("a");
  GameObject* b = GameObject::create("b");
  GameObject* c = GameObject::create("c");
  b->transform().setParent(&a->transform());
  c->transform().setParent(&b->transform());
  EXPECT_EQ(a->transform().find("b/c"), &c->transform());
  // A path starts at the direct children, so the grandchild c is not found by its bare name.
  EXPECT_EQ(a->transform().find("c"), nullptr);
  // c already sits below a through b. The call is refused and a stays a root.
  a->transform().setParent(&c->transform());  // would be a cycle
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST_F(Transforms, LookAtPointsForwardAtTheTarget) {
  GameObject* a = GameObject::create("a");
  a->transform().setPosition({0, 0, 0});
  a->transform().lookAt(Vector3{10, 0, 10});
  // Only the direction to the target counts, not its distance, so (10, 0, 10) gives the same
  // forward as (1, 0, 1).
  expectNear(a->transform().forward(), math::normalized(Vector3{1, 0, 1}));
  expectNear(a->transform().up(), {0, 1, 0});
}

}  // namespace
