#pragma once
// What a ray, line or sphere cast found.

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point{0};    // where the ray (or the swept sphere's surface) touched
  Vector3 normal{0};   // surface normal at the hit, facing the caster
  float distance = 0;  // along the cast direction from its origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
  Transform* transform = nullptr;  // the body's transform, else the collider's
};

}  // namespace engine
