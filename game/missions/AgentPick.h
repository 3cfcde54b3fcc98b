#pragma once
// The passenger: walks to its target point (1 unit per second, turning toward it) and, once
// within 2 units, sits there in the seat; standing out at the drop point it vanishes 5 s later.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/missions/MissionLookup.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

class AgentPick : public engine::Component {
 public:
  engine::Ref<engine::Animator> Anim;
  engine::Ref<engine::Transform> targetPoint;
  engine::Ref<engine::Transform> seat;
  bool canWalk = false;
  bool canSit = false;

  static constexpr float kSitDistance = 2;
  static constexpr float kWalkSpeed = 1;
  static constexpr float kTurnRate = 2;

  void Walk(engine::Transform* stopPoint, engine::Transform* sitPoint, bool w);
  void StandOut(engine::Transform* standPoint);
  void SitInCar(engine::Transform* sitPoint, bool s);

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;

 private:
  void animate(bool walk, bool sit);
  missions::OnceLog log_;
};
