#include "tests/engine/physics/PhysicsTestScenes.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"

namespace phystest {

using engine::GameObject;
using engine::Vector3;

GameObject* addStaticBox(const Vector3& centre, const Vector3& size) {
  GameObject* g = GameObject::create("Static");
  g->transform().setPosition(centre);
  g->addComponent<engine::BoxCollider>()->setSize(size);
  return g;
}

GameObject* addGround(float top, Vector3 size) {
  GameObject* g = addStaticBox(Vector3{0, top - size.y * 0.5f, 0}, size);
  g->setName("Ground");
  return g;
}

GameObject* addBox(const Vector3& centre, const Vector3& size, float mass) {
  GameObject* g = GameObject::create("Box");
  g->transform().setPosition(centre);
  g->addComponent<engine::BoxCollider>()->setSize(size);
  g->addComponent<engine::Rigidbody>()->setMass(mass);
  return g;
}

GameObject* addSphere(const Vector3& centre, float radius, float mass) {
  GameObject* g = GameObject::create("Sphere");
  g->transform().setPosition(centre);
  g->addComponent<engine::SphereCollider>()->setRadius(radius);
  g->addComponent<engine::Rigidbody>()->setMass(mass);
  return g;
}

void simulate(engine::Engine& engine, float seconds) {
  engine.run(static_cast<int>(std::lround(seconds / kStep)), kStep);
}

void Car::setMotor(float torque) {
  for (auto* w : wheels) w->motorTorque = torque;
}
void Car::setBrake(float torque) {
  for (auto* w : wheels) w->brakeTorque = torque;
}
void Car::setSteer(float degrees) {
  wheels[0]->steerAngle = degrees;
  wheels[1]->steerAngle = degrees;
}
float Car::forwardSpeed() const {
  return glm::dot(body->velocity(), root->transform().forward());
}

Car addCar(const Vector3& position, float yawDegrees) {
  Car car;
  car.root = GameObject::create("Car");
  car.root->transform().setPosition(position);
  car.root->transform().setRotation(engine::math::euler(0, yawDegrees, 0));
  car.root->addComponent<engine::BoxCollider>()->setSize({2, 0.6f, 4});
  car.body = car.root->addComponent<engine::Rigidbody>();
  car.body->setMass(1000);
  // Keep the centre of mass low, as a real car's is, so it does not roll over in turns.
  car.body->setCenterOfMass({0, -0.3f, 0});
  const Vector3 corners[] = {
      {-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, -1.4f}, {0.8f, -0.2f, -1.4f}};
  for (const Vector3& c : corners) {
    GameObject* w = GameObject::create("Wheel");
    w->transform().setParent(&car.root->transform(), false);
    w->transform().setLocalPosition(c);
    auto* wheel = w->addComponent<engine::WheelCollider>();
    wheel->radius = 0.35f;
    wheel->suspensionDistance = 0.2f;
    car.wheels.push_back(wheel);
  }
  return car;
}

void ContactLog::onTriggerEnter(engine::Collider& c) {
  events.push_back("triggerEnter:" + c.name());
}
void ContactLog::onTriggerStay(engine::Collider& c) {
  events.push_back("triggerStay:" + c.name());
}
void ContactLog::onTriggerExit(engine::Collider& c) {
  events.push_back("triggerExit:" + c.name());
}
void ContactLog::onCollisionEnter(engine::Collision& c) {
  events.push_back("collisionEnter:" + c.collider->name());
  collisions.push_back(c);
}
void ContactLog::onCollisionStay(engine::Collision& c) {
  events.push_back("collisionStay:" + c.collider->name());
}
void ContactLog::onCollisionExit(engine::Collision& c) {
  events.push_back("collisionExit:" + c.collider->name());
}

int ContactLog::count(const std::string& event) const {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

std::vector<std::string> ContactLog::folded() const {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (out.empty() || out.back() != e) out.push_back(e);
  return out;
}

}  // namespace phystest
