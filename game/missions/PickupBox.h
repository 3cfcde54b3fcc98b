#pragma once
// A parcel carried on a bike: loaded onto the bike at the pick point, it sends the rider to a
// destination chosen at random, and is unloaded at the drop point (delivered or failed), after
// which the bike may be removed once the rider leaves it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
class BikeComponents;
class BoxDelivery;

class PickupBox : public engine::Component {
 public:
  engine::Ref<engine::Transform> _parent;
  engine::Ref<engine::Transform> _pickPoint;
  engine::Ref<engine::Transform> _dropPoint;
  engine::Ref<engine::GameObject> DestinationPoint;
  engine::Ref<BikeComponents> comp;
  engine::Ref<BoxDelivery> Delivery;
  engine::Ref<engine::GameObject> tempDes;
  engine::Ref<engine::GameObject> _box;

  void PickedItem();
  void DropedItem();
  void FailedToDeliver();

  void describe(engine::Fields& f) override;
  void start() override;
};
