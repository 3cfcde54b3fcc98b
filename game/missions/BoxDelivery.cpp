/*
 * Picks a random pick-up point each time the component is enabled and a random destination when
 * SetDestination() is called. Both choices go through showOnly(), which leaves one point of a list
 * visible, and the destination is then handed to the picker.
 */
#include "game/missions/BoxDelivery.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/missions/PickupBox.h"

SKYWAY_REGISTER(BoxDelivery)
    .method("SetDestination", &BoxDelivery::SetDestination)
    .method("SetParticleEffectPosition", &BoxDelivery::SetParticleEffectPosition);

void BoxDelivery::describe(engine::Fields& f) {
  Component::describe(f);
  f("ParticleEffect", ParticleEffect)("DestinationPoint", DestinationPoint)("GetPoint", GetPoint)(
      "RandomPoints", RandomPoints)("GettingPoint", GettingPoint)("SelectedIndex", SelectedIndex)(
      "SelectedIndexGetting", SelectedIndexGetting)("Picker", Picker);
}

// Empty entries are skipped, so choosing one simply shows nothing.
void BoxDelivery::showOnly(const std::vector<engine::Ref<engine::Transform>>& points, int chosen) {
  for (size_t i = 0; i < points.size(); ++i)
    if (points[i]) points[i]->gameObject().setActive(static_cast<int>(i) == chosen);
}

void BoxDelivery::onEnable() {
  if (GettingPoint.empty()) {
    log_.warn("GettingPoint", "BoxDelivery: no pick-up points to choose from");
  } else {
    // The result indexes the list directly, so it must lie in 0 to size - 1, which is why the
    // empty list is ruled out first. With three points the valid picks are 0, 1 and 2.
    SelectedIndexGetting =
        gameObject().engine().random().range(0, static_cast<int>(GettingPoint.size()));
    showOnly(GettingPoint, SelectedIndexGetting);
    GetPoint = GettingPoint[static_cast<size_t>(SelectedIndexGetting)];
    // If the chosen entry is empty, the marker stays where it was.
    if (GetPoint) {
      const engine::Vector3 p = GetPoint->position();
      SetParticleEffectPosition(p.x, p.y, p.z);
    }
  }
  // No index equals -1, so this hides all destinations until SetDestination() shows one. It runs
  // even when there are no pick-up points.
  showOnly(RandomPoints, -1);
}

void BoxDelivery::SetDestination() {
  if (RandomPoints.empty()) {
    log_.warn("RandomPoints", "BoxDelivery: no destinations to choose from");
    return;
  }
  // An empty list has already returned, leaving the earlier index, destination and picker
  // untouched.
  SelectedIndex = gameObject().engine().random().range(0, static_cast<int>(RandomPoints.size()));
  showOnly(RandomPoints, SelectedIndex);
  DestinationPoint = RandomPoints[static_cast<size_t>(SelectedIndex)];
  // The marker is not moved here; that takes a separate SetParticleEffectPosition() call.
  if (Picker && DestinationPoint) Picker->DestinationPoint = &DestinationPoint->gameObject();
}

void BoxDelivery::SetParticleEffectPosition(float pos_x, float pos_y, float pos_z) {
  if (ParticleEffect) ParticleEffect->setPosition({pos_x, pos_y, pos_z});
}
