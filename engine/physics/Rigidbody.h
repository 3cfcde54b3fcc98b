#pragma once
// A simulated body. Its colliders (on this object and its children) form one compound shape;
// the Transform follows the body after each physics step, and moving the Transform from game
// code teleports the body.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodySlot;
}

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };
SKYWAY_ENUM(ForceMode, Force, Impulse, VelocityChange, Acceleration)

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
SKYWAY_ENUM(RigidbodyInterpolation, None, Interpolate, Extrapolate)

// Bit flags for Rigidbody::constraints (world axes).
struct RigidbodyConstraints {
  static constexpr int None = 0;
  static constexpr int FreezePositionX = 1 << 1;
  static constexpr int FreezePositionY = 1 << 2;
  static constexpr int FreezePositionZ = 1 << 3;
  static constexpr int FreezeRotationX = 1 << 4;
  static constexpr int FreezeRotationY = 1 << 5;
  static constexpr int FreezeRotationZ = 1 << 6;
  static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
  static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
  static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float m);
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);
  bool detectCollisions() const { return detectCollisions_; }
  void setDetectCollisions(bool on);
  int constraints() const { return constraints_; }
  void setConstraints(int flags);
  bool freezeRotation() const {
    return (constraints_ & RigidbodyConstraints::FreezeRotation) ==
           RigidbodyConstraints::FreezeRotation;
  }
  void setFreezeRotation(bool on);
  float maxAngularVelocity() const { return maxAngularVelocity_; }  // radians per second
  void setMaxAngularVelocity(float w);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void setInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }  // drawn as stepped

  // World-space velocities; angular in radians per second.
  Vector3 velocity() const;
  void setVelocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void setAngularVelocity(const Vector3& w);

  // Centre of mass in the object's local space; computed from the colliders until written.
  Vector3 centerOfMass() const;
  void setCenterOfMass(const Vector3& local);
  void resetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  // Principal moments (diagonal, in the frame inertiaTensorRotation gives, relative to the
  // object); computed from the colliders and mass until written.
  Vector3 inertiaTensor() const;
  void setInertiaTensor(const Vector3& diagonal);
  Quaternion inertiaTensorRotation() const;
  void setInertiaTensorRotation(const Quaternion& q);
  void resetInertiaTensor();

  // Body placement (the Transform's position and rotation after the last step).
  Vector3 position() const;
  Quaternion rotation() const;
  // Kinematic bodies: reach this placement over the next physics step, pushing what they meet.
  // Dynamic bodies are placed there at once.
  void movePosition(const Vector3& p);
  void moveRotation(const Quaternion& q);

  void sleep();
  void wakeUp();
  bool isSleeping() const;

  // Forces in world space (addRelative*: in the object's local axes). Force and Acceleration
  // act over the coming physics step; Impulse and VelocityChange change the velocity at once.
  void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vector3& force, const Vector3& worldPosition,
                          ForceMode mode = ForceMode::Force);
  void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // A push away from `centre` that falls off linearly to zero at `radius`, measured to the
  // nearest point of the body's colliders. upwardsModifier lowers the apparent centre by that
  // much so the push also lifts.
  void addExplosionForce(float strength, const Vector3& centre, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  // Velocity of the body's material at a world point / at a point in local space.
  Vector3 getPointVelocity(const Vector3& worldPoint) const;
  Vector3 getRelativePointVelocity(const Vector3& localPoint) const;

  void describe(Fields& f) override;
  // Scene files write the fields directly, past the setters' checks: a mass read that way is
  // checked here (at the latest when the body joins the world). A mass that is not a positive
  // number is refused with a warning naming the object, and the body keeps the default of 1;
  // a positive one below the setter's minimum is raised to it. Returns false on a refusal.
  bool checkLoadedValues();
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  int constraints_ = RigidbodyConstraints::None;
  float maxAngularVelocity_ = 7.0f;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;

  bool customCenterOfMass_ = false;
  Vector3 centerOfMass_{0};
  bool customInertia_ = false;
  Vector3 inertiaTensor_{1};
  Quaternion inertiaRotation_{1, 0, 0, 0};

  // Kept while the body is out of the world, handed over when it joins.
  Vector3 velocity_{0};
  Vector3 angularVelocity_{0};

  detail::BodySlot* slot_ = nullptr;  // owned by the world while registered
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
