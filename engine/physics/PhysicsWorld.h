#pragma once
// The engine's physics world: one per engine, stepped once per engine physics step. Owns the
// simulation, keeps colliders, bodies, wheels and joints in it, writes body placements back to
// their Transforms, and delivers contact callbacks after each step.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Collider;
class Joint;
class WheelCollider;

class PhysicsWorld final : public Service {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  // The running engine's world (created on first use); null with no engine.
  static PhysicsWorld* current();

  // One simulation step (physics phase); contacts are delivered in the contacts phase.
  void fixedStep(float h);
  void deliverContacts();
  // Brings the simulation up to date with the scene (new, changed or moved colliders and
  // bodies) without stepping; queries call it themselves.
  void sync();

  Vector3 gravity() const { return gravity_; }
  void setGravity(const Vector3& g);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void setQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }
  void ignoreLayerCollision(int a, int b, bool ignore);
  bool layersCollide(int a, int b) const;

  // ---- Queries (see Physics). `ignoreBody` skips one body's colliders (wheels use it).
  bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
               uint32_t layerMask, QueryTriggerInteraction triggers, RaycastHit* hit,
               const Rigidbody* ignoreBody = nullptr);
  std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction,
                                     float maxDistance, uint32_t layerMask,
                                     QueryTriggerInteraction triggers);
  bool sphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                  uint32_t layerMask, QueryTriggerInteraction triggers, RaycastHit* hit,
                  const Rigidbody* ignoreBody = nullptr);
  // A capsule whose core runs from `point1` to `point2` swept along `direction`.
  bool capsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                   const Vector3& direction, float maxDistance, uint32_t layerMask,
                   QueryTriggerInteraction triggers, RaycastHit* hit,
                   const Rigidbody* ignoreBody = nullptr);
  std::vector<Collider*> overlapSphere(const Vector3& centre, float radius, uint32_t layerMask,
                                       QueryTriggerInteraction triggers);

  // ---- Counters for tests and benchmarks.
  size_t bodyCount() const;
  size_t awakeBodyCount() const;
  size_t colliderCount() const;
  uint64_t stepCount() const { return steps_; }

  // ---- Used by the physics components.
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void colliderChanged(Collider& c);
  void addBody(Rigidbody& b);
  void removeBody(Rigidbody& b);
  void bodyChanged(Rigidbody& b);  // mass, centre of mass, inertia, flags
  void addWheel(WheelCollider& w);
  void removeWheel(WheelCollider& w);
  void addJoint(Joint& j);
  void removeJoint(Joint& j);
  void jointChanged(Joint& j);

  Vector3 bodyVelocity(const Rigidbody& b) const;
  void setBodyVelocity(Rigidbody& b, const Vector3& v);
  Vector3 bodyAngularVelocity(const Rigidbody& b) const;
  void setBodyAngularVelocity(Rigidbody& b, const Vector3& w);
  Vector3 bodyCenterOfMass(const Rigidbody& b) const;  // local
  Vector3 bodyWorldCenterOfMass(const Rigidbody& b) const;
  Vector3 bodyInertia(const Rigidbody& b) const;
  Quaternion bodyInertiaRotation(const Rigidbody& b) const;
  // Central force (world) and force at a world point, accumulated for the coming step.
  void bodyApplyForce(Rigidbody& b, const Vector3& force, const Vector3* worldPoint);
  void bodyApplyImpulse(Rigidbody& b, const Vector3& impulse, const Vector3* worldPoint);
  void bodyApplyTorque(Rigidbody& b, const Vector3& torque);
  void bodyApplyTorqueImpulse(Rigidbody& b, const Vector3& impulse);
  // World-space inverse inertia applied to a vector (turns an angular velocity change into an
  // impulse and back).
  Vector3 bodyInertiaTimes(const Rigidbody& b, const Vector3& w) const;
  void bodyMove(Rigidbody& b, const Vector3* position, const Quaternion* rotation);
  void bodySleep(Rigidbody& b);
  void bodyWake(Rigidbody& b);
  bool bodySleeping(const Rigidbody& b) const;

  // The simulation behind the world, defined in the source file only.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0, -9.81f, 0};
  bool queriesHitTriggers_ = true;
  uint32_t layerMatrix_[32];  // bit b of row a set: layers a and b collide
  uint64_t steps_ = 0;
};

}  // namespace engine
