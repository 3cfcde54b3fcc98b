#pragma once
// An arrow that turns to point at a target, smoothly, on the horizontal only.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/missions/MissionLookup.h"

namespace engine {
class Transform;
}

class TargetLocator : public engine::Component {
 public:
  engine::Ref<engine::Transform> Pointer;
  float speedOfChange = 2;
  engine::Ref<engine::Transform> target;
  bool canShowTarget = false;
  engine::Vector3 Offset{0};

  void setTarget(engine::Transform* t, bool show);

  void describe(engine::Fields& f) override;
  void update() override;

 private:
  missions::OnceLog log_;
};
