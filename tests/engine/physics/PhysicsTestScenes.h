#pragma once
// Small scenes the physics tests and benchmarks share.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace phystest {

constexpr float kStep = 0.02f;  // one physics step per frame

// A static box whose top face is at y = top.
engine::GameObject* addGround(float top = 0.0f, engine::Vector3 size = {100, 1, 100});
engine::GameObject* addStaticBox(const engine::Vector3& centre, const engine::Vector3& size);
engine::GameObject* addBox(const engine::Vector3& centre, const engine::Vector3& size = {1, 1, 1},
                           float mass = 1.0f);
engine::GameObject* addSphere(const engine::Vector3& centre, float radius, float mass = 1.0f);
// Steps whole physics steps covering `seconds`.
void simulate(engine::Engine& engine, float seconds);

// A 1000 kg car: a box body 2 x 0.6 x 4 with four wheels, front wheels first.
struct Car {
  engine::GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
  std::vector<engine::WheelCollider*> wheels;
  void setMotor(float torque);
  void setBrake(float torque);
  void setSteer(float degrees);  // front wheels
  float forwardSpeed() const;
};
Car addCar(const engine::Vector3& position, float yawDegrees = 0.0f);

// A city block grid: `buildings` static boxes over a size x size square with streets between
// them, on a ground slab. Street lines run along x = streetX(i) and z = streetX(j).
struct City {
  int perSide = 0;
  float size = 0;
  float cell = 0;
  float streetX(int i) const { return -size * 0.5f + cell * static_cast<float>(i); }
};
City addCity(engine::Engine& engine, int buildings = 3000, float size = 500.0f);
// Drops `count` 1 m boxes at random points of the streets, 2 to 10 m up.
std::vector<engine::Rigidbody*> addStreetBoxes(engine::Engine& engine, const City& city, int count);
// Parks `count` cars along the streets.
std::vector<Car> addStreetCars(const City& city, int count);

// Writes every contact callback it gets as "kind:otherName".
class ContactLog : public engine::Component {
 public:
  std::vector<std::string> events;
  std::vector<engine::Collision> collisions;
  void onTriggerEnter(engine::Collider& c) override;
  void onTriggerStay(engine::Collider& c) override;
  void onTriggerExit(engine::Collider& c) override;
  void onCollisionEnter(engine::Collision& c) override;
  void onCollisionStay(engine::Collision& c) override;
  void onCollisionExit(engine::Collision& c) override;
  int count(const std::string& event) const;
  // Events with consecutive duplicates folded ("stay" runs become one entry).
  std::vector<std::string> folded() const;
};

}  // namespace phystest
