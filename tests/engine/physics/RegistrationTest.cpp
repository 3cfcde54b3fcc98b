/*
 * Checks that physics components fit into the engine's general machinery: creation by type name,
 * field description, copying of whole objects, and joining or leaving the physics world. The table
 * test needs only names, so a renamed type or field shows up here. The copy and removal tests
 * confirm results with downward rays as well as getters, because a component can hold the right
 * values and still be missing from the world. Collider counts are read through the PhysicsWorld
 * service.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

struct TypeCase {
  const char* type;
  // Names that must be present; further fields on the type do not fail the test.
  std::vector<const char*> fields;
};

class RegistrationTest : public ::testing::TestWithParam<TypeCase> {
 protected:
  engine::Engine engine;
};

TEST_P(RegistrationTest, TypesAreCreatableByNameWithTheirFields) {
  engine::GameObject* g = engine::GameObject::create("Thing");
  engine::Component* c = g->addComponent(GetParam().type);
  // Must stop the test on null, since describe is called through the pointer next.
  ASSERT_NE(c, nullptr) << GetParam().type;
  engine::FieldList list;
  c->describe(list);
  for (const char* f : GetParam().fields) EXPECT_NE(list.find(f), nullptr) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Types, RegistrationTest,
    ::testing::Values(TypeCase{"Rigidbody",
                               {"mass", "drag", "angularDrag", "useGravity", "isKinematic",
                                "constraints", "centerOfMass", "inertiaTensor"}},
                      TypeCase{"BoxCollider", {"isTrigger", "center", "size"}},
                      TypeCase{"SphereCollider", {"isTrigger", "center", "radius"}},
                      TypeCase{"CapsuleCollider", {"center", "radius", "height", "direction"}},
                      TypeCase{"MeshCollider", {"sharedMesh", "convex"}},
                      TypeCase{"WheelCollider",
                               {"radius", "suspensionDistance", "suspensionSpring",
                                "forwardFriction", "sidewaysFriction", "motorTorque"}},
                      TypeCase{"HingeJoint",
                               {"connectedBody", "anchor", "axis", "useLimits", "limits"}},
                      TypeCase{"CharacterJoint",
                               {"connectedBody", "swingAxis", "lowTwistLimit", "swing1Limit"}}));

TEST(RegistrationCopyTest, InstantiateCopiesPhysicsFields) {
  engine::Engine engine;
  engine::GameObject* g = engine::GameObject::create("Crate");
  auto* box = g->addComponent<engine::BoxCollider>();
  box->setSize({2, 3, 4});
  auto* rb = g->addComponent<engine::Rigidbody>();
  rb->setMass(7);
  engine::GameObject* copy = engine.instantiate(*g, {0, 10, 0}, engine::math::kIdentity);
  EXPECT_EQ(copy->getComponent<engine::BoxCollider>()->size(), engine::Vector3(2, 3, 4));
  EXPECT_EQ(copy->getComponent<engine::Rigidbody>()->mass(), 7.0f);
  engine::RaycastHit hit;
  // No step runs between copying and this ray, so the copy has to be in the world already. It is
  // centred at y = 10 with height 3, so its top is at 11.5; the original stays at the origin below
  // it.
  ASSERT_TRUE(engine::Physics::raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, copy->getComponent<engine::BoxCollider>());
  EXPECT_NEAR(hit.point.y, 11.5f, 1e-3f);
}

}  // namespace

// A row of boxes along x: removing some from the middle (component or whole object, between
// steps or twice before a step) leaves the others where the queries find them, and boxes added
// after the removals join the world.
TEST(RegistrationRemovalTest, RemovedCollidersLeaveTheRestInPlace) {
  engine::Engine engine;
  auto& world = engine.addService<engine::PhysicsWorld>();
  std::vector<engine::BoxCollider*> boxes;
  for (int i = 0; i < 10; ++i) {
    engine::GameObject* g = engine::GameObject::create("Box" + std::to_string(i));
    g->transform().setPosition({i * 10.0f, 0, 0});
    boxes.push_back(g->addComponent<engine::BoxCollider>());
  }
  engine.step(0.02f);
  ASSERT_EQ(world.colliderCount(), 10u);
  // Drops a ray from y = 20 onto slot i at x = 10 * i and gives the collider found there, or null
  // for an empty slot.
  auto hitAt = [](int i) -> engine::Collider* {
    engine::RaycastHit hit;
    if (!engine::Physics::raycast({i * 10.0f, 20, 0}, {0, -1, 0}, hit)) return nullptr;
    return hit.collider;
  };
  engine::Object::destroyImmediate(boxes[3]);
  engine::Object::destroyImmediate(&boxes[4]->gameObject());
  engine.step(0.02f);
  engine::Object::destroyImmediate(boxes[7]);
  engine::Object::destroyImmediate(boxes[0]);
  // Four of the ten are gone, and the count shows it without waiting for a step, although the last
  // two were removed since the latest one.
  EXPECT_EQ(world.colliderCount(), 6u);
  engine::GameObject* late = engine::GameObject::create("Late");
  // x = 100 is slot 10, just past the original row, so hitAt(10) can look for it.
  late->transform().setPosition({100, 0, 0});
  auto* lateBox = late->addComponent<engine::BoxCollider>();
  engine.step(0.02f);
  EXPECT_EQ(world.colliderCount(), 7u);
  for (int i : {0, 3, 4, 7}) EXPECT_EQ(hitAt(i), nullptr) << i;
  // Comparing pointers, not just hits, catches a survivor that got mixed up with another box when
  // entries were removed.
  for (int i : {1, 2, 5, 6, 8, 9}) EXPECT_EQ(hitAt(i), boxes[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(hitAt(10), lateBox);
  // A disabled collider leaves and comes back.
  boxes[5]->setEnabled(false);
  EXPECT_EQ(hitAt(5), nullptr);
  boxes[5]->setEnabled(true);
  // Enabling also works without a step, and the same collider object answers. The count of 7 below
  // shows that it came back exactly once.
  EXPECT_EQ(hitAt(5), boxes[5]);
  EXPECT_EQ(world.colliderCount(), 7u);
}
