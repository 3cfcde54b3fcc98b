/*
 * Checks which trigger and collision events the physics sends, to whom, and how often. Each test
 * builds a small scene, attaches a ContactLog to the objects of interest, steps the engine and
 * compares the recorded strings, which join the event to the other object's name, as in
 * "triggerEnter:Ball". Objects are therefore named before any contact happens. Positions and times
 * are chosen so that the expected moment of contact can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestScenes.h"

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using phystest::ContactLog;

namespace {

// The pointers stay null until makeTriggerPass() has run, so only tests that call it may use them.
// The tests never delete the objects through them.
class ContactTest : public ::testing::Test {
 protected:
  // A static trigger box at the origin and a weightless ball that flies through it along X.
  void makeTriggerPass() {
    trigger = phystest::addStaticBox({0, 0, 0}, {2, 2, 2});
    trigger->setName("Trigger");
    trigger->getComponent<engine::BoxCollider>()->setIsTrigger(true);
    triggerLog = trigger->addComponent<ContactLog>();
    // The ball touches the box at x = -1.25, after 1.75 / 5 = 0.35 s, and leaves it at x = 1.25,
    // after 0.85 s.
    ball = phystest::addSphere({-3, 0, 0}, 0.25f);
    ball->setName("Ball");
    ballBody = ball->getComponent<Rigidbody>();
    ballBody->setUseGravity(false);
    ballBody->setVelocity({5, 0, 0});
    ballLog = ball->addComponent<ContactLog>();
  }

  engine::Engine engine;
  GameObject* trigger = nullptr;
  GameObject* ball = nullptr;
  Rigidbody* ballBody = nullptr;
  ContactLog* triggerLog = nullptr;
  ContactLog* ballLog = nullptr;
};

TEST_F(ContactTest, TriggerEnterStayExitInOrderOnBothSides) {
  makeTriggerPass();
  // Long enough for the whole pass: the ball ends near x = 7.
  phystest::simulate(engine, 2.0f);
  const std::vector<std::string> expectedTrigger{"triggerEnter:Ball", "triggerStay:Ball",
                                                 "triggerExit:Ball"};
  // The folded log shows repeated stays as one entry, so the order can be compared without knowing
  // the number of steps.
  EXPECT_EQ(triggerLog->folded(), expectedTrigger);
  const std::vector<std::string> expectedBall{"triggerEnter:Trigger", "triggerStay:Trigger",
                                              "triggerExit:Trigger"};
  EXPECT_EQ(ballLog->folded(), expectedBall);
  // Inside for about (2 + 0.5) / 5 s: one stay per physics step.
  EXPECT_GE(triggerLog->count("triggerStay:Ball"), 20);
  EXPECT_LE(triggerLog->count("triggerStay:Ball"), 27);
  // The trigger does not stop the ball.
  EXPECT_NEAR(ballBody->velocity().x, 5.0f, 1e-3f);
}

TEST_F(ContactTest, DisablingTheTriggerSendsTheExits) {
  makeTriggerPass();
  // Placed inside the trigger at rest, so that from here on only the trigger's state can end the
  // contact.
  ball->transform().setPosition({0, 0, 0});
  ballBody->setVelocity({0, 0, 0});
  engine.step(phystest::kStep);
  ASSERT_EQ(triggerLog->count("triggerEnter:Ball"), 1);
  trigger->getComponent<engine::BoxCollider>()->setEnabled(false);
  // No step lies in between: the exit is sent from within setEnabled().
  EXPECT_EQ(ballLog->events.back(), "triggerExit:Trigger");
  const size_t n = ballLog->events.size();
  phystest::simulate(engine, 0.2f);
  EXPECT_EQ(ballLog->events.size(), n);  // nothing more once it is gone
  // The ball still overlaps the box, so the next step counts as a fresh contact and sends a new
  // enter.
  trigger->getComponent<engine::BoxCollider>()->setEnabled(true);
  engine.step(phystest::kStep);
  EXPECT_EQ(ballLog->events.back(), "triggerEnter:Trigger");
}

TEST_F(ContactTest, DeactivatingOrDestroyingTheOtherSideSendsTheExits) {
  makeTriggerPass();
  ball->transform().setPosition({0, 0, 0});
  ballBody->setVelocity({0, 0, 0});
  engine.step(phystest::kStep);
  ball->setActive(false);
  EXPECT_EQ(triggerLog->events.back(), "triggerExit:Ball");
  ball->setActive(true);
  engine.step(phystest::kStep);
  EXPECT_EQ(triggerLog->events.back(), "triggerEnter:Ball");
  // Unlike deactivation, the exit is looked for only after the next step. The ball's pointers must
  // not be used from here on.
  engine::Object::destroy(ball);
  engine.step(phystest::kStep);
  EXPECT_EQ(triggerLog->events.back(), "triggerExit:Ball");
  // One exit from the deactivation and one from the destruction.
  EXPECT_EQ(triggerLog->count("triggerExit:Ball"), 2);
  phystest::simulate(engine, 0.1f);
  EXPECT_EQ(triggerLog->events.back(), "triggerExit:Ball");
}

TEST_F(ContactTest, CollisionEnterReportsTheImpactVelocityAndNormal) {
  GameObject* ground = phystest::addGround();
  auto* groundLog = ground->addComponent<ContactLog>();
  // The box is one unit high, so its underside starts 5 above the ground.
  GameObject* box = phystest::addBox({0, 5.5f, 0});
  auto* log = box->addComponent<ContactLog>();
  phystest::simulate(engine, 2.0f);
  ASSERT_EQ(log->count("collisionEnter:Ground"), 1);
  ASSERT_EQ(groundLog->count("collisionEnter:Box"), 1);
  const engine::Collision& hit = log->collisions.front();
  // Dropped 5 m: about sqrt(2 g h) = 9.9 m/s, the ground rising towards the box.
  EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 5.0f), 0.4f);
  ASSERT_FALSE(hit.contacts.empty());
  // The normal points towards the object that receives the event: up for the box, down for the
  // ground.
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
  EXPECT_GT(hit.impulse.y, 0.0f);
  // The ground has no body, so only the object identifies it.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.gameObject, ground);
  const engine::Collision& seen = groundLog->collisions.front();
  EXPECT_LT(seen.relativeVelocity.y, -9.0f);
  EXPECT_NEAR(seen.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_EQ(seen.rigidbody, box->getComponent<Rigidbody>());
  // Resting on the ground it stays in contact while awake and never exits.
  EXPECT_GT(log->count("collisionStay:Ground"), 10);
  EXPECT_EQ(log->count("collisionExit:Ground"), 0);
}

TEST_F(ContactTest, SleepingContactsStayTouchingUntilTheyPart) {
  phystest::addGround();
  // Starts 0.1 above its resting height, for a light landing that settles soon.
  GameObject* box = phystest::addBox({0, 0.6f, 0});
  auto* rb = box->getComponent<Rigidbody>();
  auto* log = box->addComponent<ContactLog>();
  phystest::simulate(engine, 6.0f);
  ASSERT_TRUE(rb->isSleeping());
  const size_t n = log->events.size();
  phystest::simulate(engine, 1.0f);
  EXPECT_EQ(log->events.size(), n);  // asleep: no stays, and no exit either
  EXPECT_EQ(log->count("collisionExit:Ground"), 0);
  // Setting a velocity has to wake the body. After 0.3 s it is about 1 m up and still in the air,
  // so no second enter can follow.
  rb->setVelocity({0, 5, 0});
  phystest::simulate(engine, 0.3f);
  EXPECT_EQ(log->count("collisionExit:Ground"), 1);
  EXPECT_EQ(log->count("collisionEnter:Ground"), 1);
}

TEST_F(ContactTest, ChildCollidersReportToTheirObjectAndTheBodyObject) {
  phystest::addGround();
  GameObject* root = GameObject::create("Root");
  root->transform().setPosition({0, 3, 0});
  auto* rootLog = root->addComponent<ContactLog>();
  GameObject* foot = GameObject::create("Foot");
  // The foot has a collider but no body of its own; it belongs to the body on the root.
  foot->transform().setParent(&root->transform(), false);
  foot->transform().setLocalPosition({0, -0.5f, 0});
  foot->addComponent<engine::BoxCollider>();
  auto* footLog = foot->addComponent<ContactLog>();
  // Added after the child's collider, so the new body has to take in colliders that already exist.
  root->addComponent<Rigidbody>();
  phystest::simulate(engine, 2.0f);
  // One contact, reported once to the object with the collider and once to the object with the
  // body.
  EXPECT_EQ(rootLog->count("collisionEnter:Ground"), 1);
  EXPECT_EQ(footLog->count("collisionEnter:Ground"), 1);
  // The child's collider rests on the ground: the root sits half a box higher.
  EXPECT_NEAR(root->transform().position().y, 1.0f, 0.03f);
}

TEST_F(ContactTest, IgnoredLayersPassThroughWithoutEvents) {
  GameObject* ground = phystest::addGround();
  ground->setLayer(9);
  GameObject* box = phystest::addBox({0, 2, 0});
  box->setLayer(8);
  auto* log = box->addComponent<ContactLog>();
  engine::Physics::ignoreLayerCollision(8, 9);
  // Asked with the layers swapped: the setting holds for the pair, in either order.
  EXPECT_TRUE(engine::Physics::getIgnoreLayerCollision(9, 8));
  phystest::simulate(engine, 1.0f);
  // Free fall for 1 s covers about 4.9, from 2 to roughly -2.9, well past the ground.
  EXPECT_LT(box->transform().position().y, -1.0f);
  EXPECT_TRUE(log->events.empty());
  // Collisions again once allowed.
  engine::Physics::ignoreLayerCollision(8, 9, false);
  box->transform().setPosition({0, 2, 0});
  // Without this the box would keep the speed of nearly 10 m/s from its fall.
  box->getComponent<Rigidbody>()->setVelocity({0, 0, 0});
  phystest::simulate(engine, 2.0f);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(log->count("collisionEnter:Ground"), 1);
}

TEST_F(ContactTest, TriggerCarriedByABodyMeetsStaticColliders) {
  // The near face is at x = 4.5. The car's front starts at 0.5 and moves 2 a second, so its own
  // box needs 2 s to arrive.
  GameObject* wall = phystest::addStaticBox({5, 0, 0}, {1, 4, 4});
  wall->setName("Wall");
  auto* wallLog = wall->addComponent<ContactLog>();
  GameObject* car = phystest::addBox({0, 0, 0});
  car->setName("Car");
  auto* rb = car->getComponent<Rigidbody>();
  rb->setUseGravity(false);
  GameObject* handle = GameObject::create("Handle");
  handle->transform().setParent(&car->transform(), false);
  handle->transform().setLocalPosition({2, 0, 0});
  auto* zone = handle->addComponent<engine::SphereCollider>();
  zone->setIsTrigger(true);
  auto* carLog = car->addComponent<ContactLog>();
  rb->setVelocity({2, 0, 0});
  phystest::simulate(engine, 0.5f);
  EXPECT_EQ(carLog->count("triggerEnter:Wall"), 0);
  phystest::simulate(engine, 0.7f);  // the handle's sphere reaches the wall first
  // The body's object hears about its child's trigger, while the wall is told the name of the
  // trigger's own object, the handle.
  EXPECT_EQ(carLog->count("triggerEnter:Wall"), 1);
  EXPECT_EQ(wallLog->count("triggerEnter:Handle"), 1);
  EXPECT_EQ(carLog->count("collisionEnter:Wall"), 0);
  // The trigger never stops the body; the body's own box does.
  phystest::simulate(engine, 1.5f);
  // By now 2.7 s have passed. The car rests with its front at 4.5, which puts its centre at 4.
  EXPECT_EQ(carLog->count("collisionEnter:Wall"), 1);
  EXPECT_NEAR(car->transform().position().x, 4.0f, 0.02f);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 0.01f);  // stopped, not bounced back
}

TEST_F(ContactTest, BodiesThatDetectNoCollisionsPassThrough) {
  phystest::addGround();
  GameObject* box = phystest::addBox({0, 2, 0});
  auto* log = box->addComponent<ContactLog>();
  // Turns off contacts for the whole body, so the box falls through the ground and no events are
  // sent.
  box->getComponent<Rigidbody>()->setDetectCollisions(false);
  phystest::simulate(engine, 1.0f);
  EXPECT_LT(box->transform().position().y, -1.0f);
  EXPECT_TRUE(log->events.empty());
}

TEST_F(ContactTest, StaticTriggersIgnoreStaticColliders) {
  GameObject* t = phystest::addStaticBox({0, 0, 0}, {2, 2, 2});
  t->getComponent<engine::BoxCollider>()->setIsTrigger(true);
  auto* log = t->addComponent<ContactLog>();
  // The boxes overlap completely, but neither has a body, and such a pair reports nothing.
  phystest::addStaticBox({0, 0, 0}, {1, 1, 1});
  phystest::simulate(engine, 0.2f);
  EXPECT_TRUE(log->events.empty());
}

}  // namespace
