#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

struct TypeCase {
  const char* type;
  std::vector<const char*> fields;
};

class RegistrationTest : public ::testing::TestWithParam<TypeCase> {
 protected:
  engine::Engine engine;
};

TEST_P(RegistrationTest, TypesAreCreatableByNameWithTheirFields) {
  engine::GameObject* g = engine::GameObject::create("Thing");
  engine::Component* c = g->addComponent(GetParam().type);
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
  ASSERT_TRUE(engine::Physics::raycast({0, 20, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, copy->getComponent<engine::BoxCollider>());
  EXPECT_NEAR(hit.point.y, 11.5f, 1e-3f);
}

}  // namespace
