#pragma once
// A destructible: the moment it first becomes active, its listed parts fly apart in an
// explosion centred 2 units below it, each part that had no body of its own gaining one, a box
// collider and an explosion effect; every part is removed 10 seconds later while the
// destructible itself stays.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class Destroyables : public engine::Component {
 public:
  static constexpr float kRemoveAfter = 10.0f;
  static constexpr float kCentreDrop = 2.0f;  // the blast's centre, below this object

  // ---- Saved fields, in the scene editor's order.
  std::string ExplosionEffect;  // object template file
  bool isExpoloded = false;     // not used
  std::vector<engine::Ref<engine::GameObject>> BodyParts;
  float upwardsModifier = 1.0f;
  engine::ForceMode forceMode = engine::ForceMode::Force;
  float ForceApplied = 150.0f;
  float Radius = 50.0f;

  void ApplyExplosion(float force, float radius);

  void start() override;
  void describe(engine::Fields& f) override;
};
