#pragma once
// Where a parcel is picked up and where it goes: one of the pick-up points is chosen and shown
// when the delivery starts, one of the destinations when the parcel is loaded; a goal marker
// stands on whichever is the current goal.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/missions/MissionLookup.h"

namespace engine {
class Transform;
}
class PickupBox;

class BoxDelivery : public engine::Component {
 public:
  engine::Ref<engine::Transform> ParticleEffect;
  engine::Ref<engine::Transform> DestinationPoint;
  engine::Ref<engine::Transform> GetPoint;
  std::vector<engine::Ref<engine::Transform>> RandomPoints;
  std::vector<engine::Ref<engine::Transform>> GettingPoint;
  int SelectedIndex = 0;
  int SelectedIndexGetting = 0;
  engine::Ref<PickupBox> Picker;

  void SetDestination();
  void SetParticleEffectPosition(float pos_x, float pos_y, float pos_z);

  void describe(engine::Fields& f) override;
  void onEnable() override;

 private:
  // Shows entry `chosen` of `points` and hides the others.
  static void showOnly(const std::vector<engine::Ref<engine::Transform>>& points, int chosen);
  missions::OnceLog log_;
};
