#pragma once
// A solid contact as one side sees it: the other collider, its body and the touching points.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point{0};
  Vector3 normal{0};     // points from the other collider towards this one
  float separation = 0;  // negative while penetrating
};

class Collision {
 public:
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
  Transform* transform = nullptr;    // the other body's transform, else its collider's
  // Velocity of the other side relative to this one at the first contact point, taken before
  // the step resolved the contact (so an impact still shows its closing speed).
  Vector3 relativeVelocity{0};
  Vector3 impulse{0};  // total impulse the solver applied this step, along the normals
  std::vector<ContactPoint> contacts;
};

}  // namespace engine
