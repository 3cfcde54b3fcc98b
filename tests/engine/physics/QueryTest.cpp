/*
 * Checks the physics queries (rays, lines, sphere and capsule sweeps, overlaps, closest points and
 * bounds) against shapes whose surfaces can be worked out by hand. The shared fixture owns an
 * engine and puts three static walls in it before each test; the mask and capsule tests derive
 * from it and take their inputs from tables. Most queries go through the static Physics calls,
 * which take no engine argument and find the scene that the fixture built. Expected distances
 * follow from the wall faces, so moving or resizing a wall changes numbers throughout.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestScenes.h"

using engine::GameObject;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vector3;

namespace {

// Three walls across the +X axis at x = 5, 10 and 15, one unit thick.
class QueryTest : public ::testing::Test {
 protected:
  // The faces that rays from the origin meet are at x = 4.5, 9.5 and 14.5, with the far faces one
  // unit behind them. The walls reach from -2 to 2 in y and z.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      walls[i] = phystest::addStaticBox({5.0f * (i + 1), 0, 0}, {1, 4, 4});
      walls[i]->setName("Wall" + std::to_string(i));
    }
  }
  engine::Engine engine;
  GameObject* walls[3];
};

TEST_F(QueryTest, RaycastFindsTheNearestSurface) {
  RaycastHit hit;
  // The direction has length 2 on purpose of the check: the distance still comes out as 4.5 world
  // units, not 2.25 multiples of the vector.
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {2, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall0");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  // A wall has no body, so the hit carries a null rigidbody and the wall's own transform.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.transform, &walls[0]->transform());
  // A range of 4 ends before the face at 4.5, and the next ray points away from the walls.
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 4.0f));
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {-1, 0, 0}));
}

struct MaskCase {
  int wallLayer;
  uint32_t mask;
  const char* expected;  // name of the wall hit first, "" for none
};

class RaycastMaskTest : public QueryTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RaycastMaskTest, LayerMasksPickWhatRaysSee) {
  // The two nearer walls share the case's layer while the last stays on 7, so the name of the wall
  // hit shows whether the mask let the ray see the nearer ones.
  walls[0]->setLayer(GetParam().wallLayer);
  walls[1]->setLayer(GetParam().wallLayer);
  walls[2]->setLayer(7);
  RaycastHit hit;
  const bool found = Physics::raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, GetParam().mask);
  if (std::string(GetParam().expected).empty()) {
    EXPECT_FALSE(found);
  } else {
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->gameObject().name(), GetParam().expected);
  }
}

// A mask holds one bit per layer. With the near walls on layer 3, bit 7 alone reaches through to
// Wall2, bit 3 stops at Wall0 and bit 6 matches no wall. The kIgnoreRaycast layer is left out of
// the default mask but is part of kAllLayers.
INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastMaskTest,
    ::testing::Values(MaskCase{0, Physics::kDefaultRaycastLayers, "Wall0"},
                      MaskCase{engine::Layers::kIgnoreRaycast, Physics::kDefaultRaycastLayers,
                               "Wall2"},
                      MaskCase{engine::Layers::kIgnoreRaycast, Physics::kAllLayers, "Wall0"},
                      MaskCase{3, 1u << 7, "Wall2"}, MaskCase{3, 1u << 3, "Wall0"},
                      MaskCase{3, 1u << 6, ""}));

TEST_F(QueryTest, TriggersAreHitUnlessTheQueryOrSettingSaysNot) {
  walls[0]->getComponent<engine::BoxCollider>()->setIsTrigger(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall0");
  // Ignore makes the ray pass through the trigger wall to the next one, while the call above, with
  // no such argument, reported the trigger.
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit, 100, Physics::kDefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall1");
  // The global setting decides only for queries that do not choose for themselves: the plain ray
  // now skips the trigger, yet an explicit Collide still hits it.
  Physics::setQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall1");
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit, 100, Physics::kDefaultRaycastLayers,
                               QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall0");
}

TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
  // A range of 12 takes in the faces at 4.5 and 9.5 but not the one at 14.5. The later call
  // without a range gets all three walls.
  auto hits = Physics::raycastAll({0, 0, 0}, {1, 0, 0}, 12.0f);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "Wall0");
  EXPECT_EQ(hits[1].collider->gameObject().name(), "Wall1");
  EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);
  EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {1, 0, 0}).size(), 3u);
}

TEST_F(QueryTest, LinecastStopsAtTheEndPoint) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::linecast({0, 0, 0}, {4, 0, 0}, hit));
  // This line runs toward -X, so it meets the far face of Wall2, at 15.5. The line before it ends
  // at 4, half a unit short of Wall0.
  ASSERT_TRUE(Physics::linecast({20, 0, 0}, {11, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall2");
  EXPECT_NEAR(hit.point.x, 15.5f, 1e-3f);
}

TEST_F(QueryTest, SphereCastStopsWhereTheSphereTouches) {
  RaycastHit hit;
  // Passes above a thin ray's reach but the sphere's radius catches the wall's top edge.
  ASSERT_TRUE(Physics::sphereCast({0, 2.4f, 0}, 0.5f, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall0");
  // A ray at the same height of 2.4 clears the wall's top at 2, while the sphere's underside is at
  // 1.9.
  EXPECT_FALSE(Physics::raycast({0, 2.4f, 0}, {1, 0, 0}));
  ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit));
  // The distance is how far the centre travels, 4.5 - 0.5 = 4.0, whereas the hit point lies on the
  // wall itself at 4.5. That is why a range of 3.9 finds nothing below.
  EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
  EXPECT_NEAR(hit.point.x, 4.5f, 0.02f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-2f);
  EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 3.9f));
}

// Capsules of every lie swept along +X toward the walls (Wall0 spans x 4.5..5.5, y and z -2..2).
struct CapsuleCase {
  const char* what;
  // Ends of the inner segment; the capsule reaches one radius beyond them. Equal ends make a
  // sphere.
  Vector3 a, b;
  float radius;
  bool hits;
  float distance;  // how far the capsule travels before touching, when it hits
  float normalX;   // the hit normal's x: -1 on the face, less where an end meets an edge
};

class CapsuleCastTest : public QueryTest, public ::testing::WithParamInterface<CapsuleCase> {};

TEST_P(CapsuleCastTest, StopsWhereTheCapsuleTouches) {
  const CapsuleCase& c = GetParam();
  RaycastHit hit;
  const bool found = Physics::capsuleCast(c.a, c.b, c.radius, {1, 0, 0}, hit, 20.0f);
  ASSERT_EQ(found, c.hits) << c.what;
  // A miss leaves nothing more to compare, so the distance and normal in such rows are
  // placeholders.
  if (!c.hits) return;
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall0") << c.what;
  // Edge contacts converge a little less tightly than face contacts.
  EXPECT_NEAR(hit.distance, c.distance, 0.05f) << c.what;
  EXPECT_NEAR(hit.normal.x, c.normalX, 0.08f) << c.what;
}

// Edge rows follow from a right triangle. With the low end at y = 2.4 the core is 0.4 above the
// edge, so a radius of 0.5 touches 0.3 before the face: 4.5 - 0.3 = 4.2, normal x -0.3 / 0.5 =
// -0.6. Along z the gap is 0.1 with radius 0.2, giving sqrt(0.04 - 0.01) = 0.173, so 4.33 and
// -0.87. The misses stay 0.1 clear of the wall.
INSTANTIATE_TEST_SUITE_P(
    Lies, CapsuleCastTest,
    ::testing::Values(
        CapsuleCase{"upright", {0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, true, 4.0f, -1},
        // The end sphere dips below the wall's top although the core is above it: it meets the
        // top edge 0.3 before the face.
        CapsuleCase{"upright, low end just under the top", {0, 2.4f, 0}, {0, 4, 0}, 0.5f, true,
                    4.2f, -0.6f},
        CapsuleCase{"upright, clear above", {0, 2.6f, 0}, {0, 4, 0}, 0.5f, false, 0, 0},
        // Lying along Z with only one end in front of the wall: the capsule is turned.
        CapsuleCase{"along z, one end reaches", {0, 0, 2.1f}, {0, 0, 6}, 0.2f, true, 4.33f,
                    -0.87f},
        CapsuleCase{"along z, beside the wall", {0, 0, 2.3f}, {0, 0, 6}, 0.2f, false, 0, 0},
        // Lying along the sweep: the front end touches first; points given back to front.
        CapsuleCase{"along the sweep", {1, 0, 0}, {-1, 0, 0}, 0.5f, true, 3.0f, -1},
        CapsuleCase{"a point (a sphere)", {0, 0, 0}, {0, 0, 0}, 0.5f, true, 4.0f, -1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(QueryTest, CapsuleCastSkipsTriggersItsOwnBodyAndWhatItStartsIn) {
  RaycastHit hit;
  const Vector3 a{0, -0.5f, 0}, b{0, 0.5f, 0};
  // Contact needs 4.0 of travel, so 3.9 is too short. A zero direction and a zero radius are both
  // reported as no hit.
  EXPECT_FALSE(Physics::capsuleCast(a, b, 0.5f, {1, 0, 0}, hit, 3.9f));
  EXPECT_FALSE(Physics::capsuleCast(a, b, 0.5f, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::capsuleCast(a, b, 0.0f, {1, 0, 0}, hit));

  walls[0]->getComponent<engine::BoxCollider>()->setIsTrigger(true);
  ASSERT_TRUE(Physics::capsuleCast(a, b, 0.5f, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall0");
  ASSERT_TRUE(Physics::capsuleCast(a, b, 0.5f, {1, 0, 0}, hit, 100,
                                   Physics::kDefaultRaycastLayers,
                                   QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall1");
  // The face of Wall1 is at 9.5, less the radius of 0.5.
  EXPECT_NEAR(hit.distance, 9.0f, 0.02f);
  // Wall0 has to be solid again, because the last cast in this test ignores triggers and still
  // expects to hit it.
  walls[0]->getComponent<engine::BoxCollider>()->setIsTrigger(false);

  // Started inside Wall0: the next wall is the first hit.
  ASSERT_TRUE(Physics::capsuleCast({5, -0.5f, 0}, {5, 0.5f, 0}, 0.5f, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall1");
  // From x = 5 the front of the capsule is at 5.5, which is 4 short of the face at 9.5.
  EXPECT_NEAR(hit.distance, 4.0f, 0.02f);

  // A body's own colliders are skipped when it is the ignored body.
  GameObject* self = phystest::addBox({2, 0, 0}, {1, 1, 1});
  auto* body = self->getComponent<engine::Rigidbody>();
  body->setIsKinematic(true);
  // The casts below go to the world directly, since its capsuleCast takes the body to ignore as a
  // last argument.
  auto& world = *engine::PhysicsWorld::current();
  ASSERT_TRUE(world.capsuleCast(a, b, 0.5f, {1, 0, 0}, 20, Physics::kAllLayers,
                                QueryTriggerInteraction::Ignore, &hit));
  EXPECT_EQ(hit.rigidbody, body);
  // The box spans 1.5 to 2.5, so its face is 1.5 - 0.5 = 1.0 away. With the body ignored, the same
  // sweep carries on to Wall0.
  EXPECT_NEAR(hit.distance, 1.0f, 0.02f);
  ASSERT_TRUE(world.capsuleCast(a, b, 0.5f, {1, 0, 0}, 20, Physics::kAllLayers,
                                QueryTriggerInteraction::Ignore, &hit, body));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall0");
}

TEST_F(QueryTest, OverlapSphereReturnsTouchingColliders) {
  // The sphere reaches x = 4.6, just past the face at 4.5.
  auto near = Physics::overlapSphere({4, 0, 0}, 0.6f);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0]->gameObject().name(), "Wall0");
  // x = 7.5 is midway between the far face of Wall0 at 5.5 and the near face of Wall1 at 9.5, 2
  // units from each. So 1.9 touches neither and 2.1 touches both.
  EXPECT_TRUE(Physics::overlapSphere({7.5f, 0, 0}, 1.9f).empty());
  EXPECT_EQ(Physics::overlapSphere({7.5f, 0, 0}, 2.1f).size(), 2u);
  walls[1]->setLayer(5);
  // The mask has every bit but 5, which drops Wall1 and leaves Wall0.
  EXPECT_EQ(Physics::overlapSphere({7.5f, 0, 0}, 2.1f, ~(1u << 5)).size(), 1u);
}

TEST_F(QueryTest, HitsOnABodyNameTheChildColliderAndTheBody) {
  GameObject* root = GameObject::create("Car");
  root->transform().setPosition({0, 10, 0});
  root->addComponent<engine::BoxCollider>();
  GameObject* roof = GameObject::create("Roof");
  roof->transform().setParent(&root->transform(), false);
  roof->transform().setLocalPosition({0, 0, 3});
  roof->addComponent<engine::SphereCollider>();
  // The body sits on the root and takes in the child's collider too. A hit on the roof therefore
  // names the child as collider but the root's body and transform, unlike a hit on a static wall,
  // which gives the wall's own transform.
  auto* rb = root->addComponent<engine::Rigidbody>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 20, 3}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, roof->getComponent<engine::SphereCollider>());
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_EQ(hit.transform, &root->transform());
  EXPECT_NEAR(hit.point.y, 10.5f, 1e-3f);
  ASSERT_TRUE(Physics::raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, root->getComponent<engine::BoxCollider>());
  // Overlaps return colliders, not bodies, so only the roof sphere is listed although the root box
  // belongs to the same body.
  auto over = Physics::overlapSphere({0, 10, 3}, 0.1f);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0], roof->getComponent<engine::SphereCollider>());
}

TEST_F(QueryTest, ScaleAndShapesAreRespected) {
  GameObject* big = phystest::addStaticBox({0, 0, 30}, {1, 1, 1});
  // The scale multiplies the collider's size: a unit box becomes 4 wide, and its near face is at
  // 30 - 2 = 28.
  big->transform().setLocalScale({4, 4, 4});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 20}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.point.z, 28.0f, 1e-3f);

  GameObject* cap = GameObject::create("Capsule");
  cap->transform().setPosition({0, 0, -20});
  auto* c = cap->addComponent<engine::CapsuleCollider>();
  c->setRadius(0.5f);
  // The height includes both round ends, so the top is at y = 2 and the straight part ends at 1.5.
  // At that height the side is still a full radius out, which gives the closest point x = 0.5.
  c->setHeight(4.0f);
  ASSERT_TRUE(Physics::raycast({0, 10, -20}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  EXPECT_NEAR(c->bounds().size().y, 4.0f, 1e-4f);
  EXPECT_NEAR(c->closestPoint({3, 1.5f, -20}).x, 0.5f, 1e-4f);

  GameObject* ramp = GameObject::create("Ramp");
  ramp->transform().setPosition({-30, 0, 0});
  // Two triangles form a flat square, both wound so that the cross product of their edges points
  // up, toward the ray.
  ramp->addComponent<engine::MeshCollider>()->setTriangles(
      {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  // z = 1 puts the hit inside one triangle and off the diagonal that the two share.
  ASSERT_TRUE(Physics::raycast({-30, 5, 1}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  EXPECT_EQ(hit.collider->gameObject().name(), "Ramp");
}

TEST_F(QueryTest, RaysStartingInsideAColliderDoNotHitIt) {
  RaycastHit hit;
  // The ray starts at the centre of Wall0 and passes out of it without a hit. The crate below
  // shows the same for a collider on a dynamic body.
  ASSERT_TRUE(Physics::raycast({5, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall1");
  GameObject* crate = phystest::addBox({1, 0, 0});
  crate->getComponent<engine::Rigidbody>()->setUseGravity(false);
  ASSERT_TRUE(Physics::raycast({1, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall0");
}

TEST_F(QueryTest, ClosestPointAndBoundsOfABox) {
  auto* box = walls[0]->getComponent<engine::BoxCollider>();
  // Each coordinate is clamped to the box: x from 0 up to 4.5 and y from 5 down to 2. A point
  // already inside comes back unchanged, as the check on the centre shows.
  const Vector3 p = box->closestPoint({0, 5, 0});
  EXPECT_NEAR(p.x, 4.5f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);
  EXPECT_EQ(box->closestPoint({5, 0, 0}), Vector3(5, 0, 0));
  EXPECT_NEAR(box->bounds().min().x, 4.5f, 1e-5f);
  EXPECT_NEAR(box->bounds().max().z, 2.0f, 1e-5f);
}

TEST_F(QueryTest, MovedStaticCollidersAreFoundWhereTheyAreAfterAStep) {
  walls[0]->transform().setPosition({3, 0, 0});
  // The query is made after a step, by which time the world has taken up the new position: the
  // face is now at 3 - 0.5 = 2.5.
  engine.step(phystest::kStep);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  // Disabling needs no step: the very next ray passes to Wall1.
  walls[0]->getComponent<engine::BoxCollider>()->setEnabled(false);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall1");
}

}  // namespace
