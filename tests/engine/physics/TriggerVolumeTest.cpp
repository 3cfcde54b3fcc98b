// Large trigger volumes: bodies wholly inside one are reported without contact generation, and
// must read exactly as bodies that only partly overlap it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestScenes.h"

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using phystest::ContactLog;

namespace {

// The log's events about `name`, consecutive duplicates folded.
std::vector<std::string> foldedAbout(const ContactLog& log, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& e : log.events) {
    if (e.size() < name.size() || e.compare(e.size() - name.size(), name.size(), name) != 0)
      continue;
    if (out.empty() || out.back() != e) out.push_back(e);
  }
  return out;
}

GameObject* addTriggerBox(const Vector3& centre, const Vector3& size, float yawDegrees) {
  GameObject* t = phystest::addStaticBox(centre, size);
  t->setName("Volume");
  t->transform().setEulerAngles({0, yawDegrees, 0});
  t->getComponent<engine::BoxCollider>()->setIsTrigger(true);
  return t;
}

enum class Shape { Sphere, Capsule, TwoBoxes };

struct PassCase {
  const char* name;
  float yaw;  // of the volume
  Shape shape;
};

class TriggerPassTest : public ::testing::TestWithParam<PassCase> {
 protected:
  engine::Engine engine;
};

// A weightless body flies through a 20 m volume along its length: in through one end, wholly
// inside for most of the way, out through the other end.
TEST_P(TriggerPassTest, OneEnterAStayEveryStepAndOneExit) {
  const PassCase& c = GetParam();
  const float yawRad = glm::radians(c.yaw);
  const Vector3 along{std::cos(yawRad), 0, -std::sin(yawRad)};  // the volume's local x
  GameObject* volume = addTriggerBox({3, 1, -2}, {20, 4, 4}, c.yaw);
  auto* volumeLog = volume->addComponent<ContactLog>();

  GameObject* body = GameObject::create("Body");
  body->transform().setPosition(Vector3{3, 1, -2} - along * 12.0f);
  std::vector<std::string> parts;
  switch (c.shape) {
    case Shape::Sphere:
      body->addComponent<engine::SphereCollider>()->setRadius(0.3f);
      parts = {"Body"};
      break;
    case Shape::Capsule:
      body->addComponent<engine::CapsuleCollider>();
      parts = {"Body"};
      break;
    case Shape::TwoBoxes:
      for (const char* n : {"Front", "Back"}) {
        GameObject* part = GameObject::create(n);
        part->transform().setParent(&body->transform(), false);
        part->transform().setLocalPosition({0, 0, std::string(n) == "Front" ? 0.6f : -0.6f});
        part->addComponent<engine::BoxCollider>();
        parts.emplace_back(n);
      }
      break;
  }
  auto* rb = body->addComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setVelocity(along * 5.0f);

  phystest::simulate(engine, 6.0f);  // 30 m: from 12 m before the centre to 18 m past it
  for (const std::string& part : parts) {
    SCOPED_TRACE(part);
    const std::vector<std::string> expected{"triggerEnter:" + part, "triggerStay:" + part,
                                            "triggerExit:" + part};
    EXPECT_EQ(foldedAbout(*volumeLog, part), expected);
    // 20 m and the body's own length inside at 5 m/s, one stay per 0.02 s step: no step goes
    // missing while the body is wholly inside.
    EXPECT_GE(volumeLog->count("triggerStay:" + part), 200);
    EXPECT_LE(volumeLog->count("triggerStay:" + part), 240);
  }
  EXPECT_NEAR(glm::length(rb->velocity()), 5.0f, 1e-3f);  // a trigger never pushes
}

INSTANTIATE_TEST_SUITE_P(Volumes, TriggerPassTest,
                         ::testing::Values(PassCase{"sphereAlong", 0, Shape::Sphere},
                                           PassCase{"capsuleTurned", 30, Shape::Capsule},
                                           PassCase{"twoBoxesTurned", 135, Shape::TwoBoxes}),
                         [](const auto& info) { return std::string(info.param.name); });

class TriggerVolumeTest : public ::testing::Test {
 protected:
  GameObject* addBall(const char* name, const Vector3& at, float radius) {
    GameObject* b = phystest::addSphere(at, radius);
    b->setName(name);
    b->getComponent<Rigidbody>()->setUseGravity(false);
    return b;
  }
  engine::Engine engine;
};

// A turned volume's world bounds reach beyond the volume: a ball in that corner is outside.
TEST_F(TriggerVolumeTest, TurnedVolumeCountsOnlyWhatIsInsideTheBox) {
  GameObject* volume = addTriggerBox({0, 0, 0}, {2, 2, 2}, 45);
  auto* log = volume->addComponent<ContactLog>();
  addBall("Corner", {1.2f, 0, 1.2f}, 0.1f);  // in the world bounds (|x|, |z| < 1.41), outside
  addBall("Middle", {0.5f, 0, 0}, 0.1f);
  phystest::simulate(engine, 0.2f);
  EXPECT_EQ(log->count("triggerEnter:Corner"), 0);
  EXPECT_EQ(log->count("triggerEnter:Middle"), 1);
  EXPECT_GE(log->count("triggerStay:Middle"), 8);
}

// A body asleep on the floor of a large volume keeps reporting, and leaving by being switched
// off or destroyed still sends the exit.
TEST_F(TriggerVolumeTest, RestingBodyInsideKeepsStayingUntilItGoes) {
  phystest::addGround(0, {40, 1, 40});
  GameObject* volume = addTriggerBox({0, 4, 0}, {30, 10, 30}, 0);  // the crate starts inside
  auto* log = volume->addComponent<ContactLog>();
  GameObject* box = phystest::addBox({0, 0.5f, 0});
  box->setName("Crate");
  phystest::simulate(engine, 3.0f);
  EXPECT_EQ(log->count("triggerEnter:Crate"), 1);
  const int stays = log->count("triggerStay:Crate");
  phystest::simulate(engine, 1.0f);
  EXPECT_EQ(log->count("triggerStay:Crate"), stays + 50);
  box->setActive(false);
  EXPECT_EQ(log->events.back(), "triggerExit:Crate");
  box->setActive(true);
  engine.step(phystest::kStep);
  EXPECT_EQ(log->events.back(), "triggerEnter:Crate");
  engine::Object::destroy(box);
  engine.step(phystest::kStep);
  EXPECT_EQ(log->events.back(), "triggerExit:Crate");
  EXPECT_EQ(log->count("triggerExit:Crate"), 2);
  phystest::simulate(engine, 0.2f);
  EXPECT_EQ(log->events.back(), "triggerExit:Crate");
}

// A large zone carried by a moving body swallows a static box on its way and lets it go.
TEST_F(TriggerVolumeTest, CarriedVolumeSwallowsAStaticBox) {
  // Above the carrier's own box, inside the zone's height.
  GameObject* post = phystest::addStaticBox({10, 1.1f, 0}, {0.5f, 0.5f, 0.5f});
  post->setName("Post");
  auto* postLog = post->addComponent<ContactLog>();
  GameObject* carrier = phystest::addBox({0, 0, 0});
  carrier->setName("Carrier");
  auto* rb = carrier->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  GameObject* zone = GameObject::create("Zone");
  zone->transform().setParent(&carrier->transform(), false);
  auto* box = zone->addComponent<engine::BoxCollider>();
  box->setSize({6, 3, 3});
  box->setIsTrigger(true);
  rb->setVelocity({5, 0, 0});
  phystest::simulate(engine, 4.0f);  // the zone passes the post wholly, 20 m
  const std::vector<std::string> expected{"triggerEnter:Zone", "triggerStay:Zone",
                                          "triggerExit:Zone"};
  EXPECT_EQ(postLog->folded(), expected);
  // Overlapping while the zone's centre is within 3.25 m of the post: 6.5 m at 5 m/s.
  EXPECT_GE(postLog->count("triggerStay:Zone"), 60);
  EXPECT_LE(postLog->count("triggerStay:Zone"), 68);
}

}  // namespace
