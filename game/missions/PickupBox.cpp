/*
 * Carries a parcel on a bike: PickedItem attaches it and asks Delivery for a destination, then
 * DropedItem or FailedToDeliver detaches it and destroys it five seconds later. Nothing in this
 * class assigns _box, so it has to be set from outside, and without it all three calls do nothing.
 * The bike's DestroyedAfterUSe flag is false from start() until the parcel is off.
 */
#include "game/missions/PickupBox.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/missions/BoxDelivery.h"
#include "game/vehicles/BikeComponents.h"

SKYWAY_REGISTER(PickupBox)
    .method("PickedItem", &PickupBox::PickedItem)
    .method("DropedItem", &PickupBox::DropedItem)
    .method("FailedToDeliver", &PickupBox::FailedToDeliver);

namespace {
engine::GameObject& rootOf(engine::GameObject& g) { return g.transform().root().gameObject(); }
void setBoxCollider(engine::GameObject& g, bool on) {
  if (auto* c = g.getComponent<engine::BoxCollider>()) c->setEnabled(on);
}
}  // namespace

void PickupBox::describe(engine::Fields& f) {
  Component::describe(f);
  f("_parent", _parent)("_pickPoint", _pickPoint)("_dropPoint", _dropPoint)(
      "DestinationPoint", DestinationPoint)("comp", comp)("Delivery", Delivery)("tempDes", tempDes)(
      "_box", _box);
}

void PickupBox::start() {
  comp = rootOf(gameObject()).getComponent<BikeComponents>();
  if (comp) comp->DestroyedAfterUSe = false;
}

void PickupBox::PickedItem() {
  if (!_box) return;
  engine::Transform& box = _box->transform();
  box.setParent(_parent.get(), true);
  if (_pickPoint) box.setPositionAndRotation(_pickPoint->position(), _pickPoint->rotation());
  // With its collider off the parcel cannot collide with the bike while riding on it; both ways of
  // unloading turn it on again.
  setBoxCollider(*_box, false);
  if (Delivery) {
    Delivery->SetDestination();
    if (DestinationPoint) {
      // The position is read after SetDestination() returns, so any change that call makes to
      // DestinationPoint is used for the effect.
      const engine::Vector3 p = DestinationPoint->transform().position();
      Delivery->SetParticleEffectPosition(p.x, p.y, p.z);
    }
  }
}

void PickupBox::DropedItem() {
  if (!_box) return;
  engine::Transform& box = _box->transform();
  box.setParent(nullptr, true);
  if (_dropPoint) box.setPositionAndRotation(_dropPoint->position(), _dropPoint->rotation());
  setBoxCollider(*_box, true);
  engine::Object::destroy(_box.get(), 5.0f);
  if (comp) comp->DestroyedAfterUSe = true;
}

void PickupBox::FailedToDeliver() {
  if (!_box) return;
  engine::Transform& box = _box->transform();
  box.setParent(nullptr, true);
  // Only the position is set here, so a failed parcel keeps the rotation it had on the bike, while
  // a delivered one also takes the drop point's.
  if (_dropPoint) box.setPosition(_dropPoint->position());
  setBoxCollider(*_box, true);
  engine::Object::destroy(_box.get(), 5.0f);
  if (comp) comp->DestroyedAfterUSe = true;
  if (tempDes) tempDes->setActive(false);
}
