/*
 * Builds ready-made physics scenes out of game objects, colliders and rigid bodies, and hands back
 * raw pointers or small structs so that a test can drive them. The larger builders rest on the
 * smaller ones: a city is a ground slab plus static boxes, and street boxes and cars are placed
 * from the grid held in City, so addCity has to run before them. simulate then advances the engine
 * in fixed steps. ContactLog is a component that turns contact callbacks into strings which a test
 * can count or compare afterwards.
 */
#include "tests/engine/physics/PhysicsTestScenes.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"

namespace phystest {

using engine::GameObject;
using engine::Vector3;

// The object gets a collider but no Rigidbody, and that is what makes it static.
GameObject* addStaticBox(const Vector3& centre, const Vector3& size) {
  GameObject* g = GameObject::create("Static");
  g->transform().setPosition(centre);
  g->addComponent<engine::BoxCollider>()->setSize(size);
  return g;
}

// The centre lies half the height below the wanted surface: top 0 with a height of 1 puts it at y
// = -0.5.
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

// Rounds to the nearest step count instead of truncating, so a quotient that lands just under a
// whole number in float does not lose a step. 0.5 s at 0.02 s gives 25 steps.
void simulate(engine::Engine& engine, float seconds) {
  engine.run(static_cast<int>(std::lround(seconds / kStep)), kStep);
}

void Car::setMotor(float torque) {
  for (auto* w : wheels) w->motorTorque = torque;
}
void Car::setBrake(float torque) {
  for (auto* w : wheels) w->brakeTorque = torque;
}
// Relies on addCar storing the two front wheels at indices 0 and 1; the vector must hold at least
// two wheels.
void Car::setSteer(float degrees) {
  wheels[0]->steerAngle = degrees;
  wheels[1]->steerAngle = degrees;
}
// Projects the velocity on the car's forward axis, so sideways slip does not count and reversing
// gives a negative speed.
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
  // The corner order fixes the wheel indices: the two at z = +1.4 come first, which is what
  // setSteer depends on.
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

City addCity(engine::Engine& engine, int buildings, float size) {
  City city;
  city.size = size;
  // Rounding up gives a square grid with room for every building: 3000 has a root of about 54.8,
  // so 55 per side, cells of about 9.09 and footprints of about 5.45.
  city.perSide = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(buildings))));
  city.cell = size / static_cast<float>(city.perSide);
  addGround(0.0f, {size + 20, 1, size + 20});
  const float footprint = city.cell * 0.6f;
  int made = 0;
  // Both loops also stop at the requested count, so the end of the grid can stay empty: 3000
  // buildings in 55 x 55 = 3025 cells leave 25 free.
  for (int i = 0; i < city.perSide && made < buildings; ++i)
    for (int j = 0; j < city.perSide && made < buildings; ++j, ++made) {
      const float h = engine.random().range(5.0f, 40.0f);
      // Street lines are cell edges and buildings sit at cell centres. With a footprint of 0.6 of
      // a cell, each line keeps 0.2 of a cell clear on both sides.
      const float x = city.streetX(i) + city.cell * 0.5f;
      const float z = city.streetX(j) + city.cell * 0.5f;
      addStaticBox({x, h * 0.5f, z}, {footprint, h, footprint})->setName("Building");
    }
  return city;
}

std::vector<engine::Rigidbody*> addStreetBoxes(engine::Engine& engine, const City& city,
                                               int count) {
  std::vector<engine::Rigidbody*> out;
  for (int k = 0; k < count; ++k) {
    const int line = engine.random().range(1, city.perSide);
    const float along = engine.random().range(-city.size * 0.45f, city.size * 0.45f);
    const float y = engine.random().range(2.0f, 10.0f);
    // Odd boxes go on a street of constant x and even ones on a street of constant z.
    const Vector3 p =
        k % 2 ? Vector3{city.streetX(line), y, along} : Vector3{along, y, city.streetX(line)};
    out.push_back(addBox(p)->getComponent<engine::Rigidbody>());
  }
  return out;
}

std::vector<Car> addStreetCars(const City& city, int count) {
  std::vector<Car> out;
  for (int k = 0; k < count; ++k) {
    const int line = 1 + (k * 7) % (city.perSide - 1);
    out.push_back(addCar({city.streetX(line), 0.8f, -city.size * 0.3f + 13.0f * k}));
  }
  return out;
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
  // Collision details are kept for enter events alone, so collisions[n] belongs to the n-th
  // collisionEnter entry and not to events[n].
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

// Compares each event with the last one kept, so only neighbours fold: A A B A becomes A B A.
std::vector<std::string> ContactLog::folded() const {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (out.empty() || out.back() != e) out.push_back(e);
  return out;
}

}  // namespace phystest
