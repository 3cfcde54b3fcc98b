#pragma once
// A passenger run in a car: the waiting passenger ("Agent") walks to the car and sits in it, is
// driven to the destination and gets out there (or is put out after a failed run), after which
// the car may be removed once the driver leaves it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
class CarComponents;

class PickAgent : public engine::Component {
 public:
  engine::Ref<engine::Transform> _parent;
  engine::Ref<engine::Transform> _pickPoint;
  engine::Ref<engine::Transform> _dropPoint;
  engine::Ref<engine::GameObject> DestinationPoint;
  engine::Ref<CarComponents> comp;
  engine::Ref<engine::GameObject> tempDes;
  engine::Ref<engine::GameObject> _box;

  void PickedItem();
  void DropedItem();
  void FailedToDeliver();
  void DisableAgent();

  void describe(engine::Fields& f) override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
};
