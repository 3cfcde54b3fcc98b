/*
 * Carries one passenger through a car ride. The trigger remembers the passenger and the
 * destination it touched, PickedItem attaches the passenger to the car, and either DropedItem or
 * FailedToDeliver detaches and later destroys it. All three do nothing until a passenger is known.
 * The car's DestroyedAfterUSe flag is held false from start() until the ride ends, whichever way
 * it ends.
 */
#include "game/missions/PickAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/missions/AgentPick.h"
#include "game/vehicles/CarComponents.h"

SKYWAY_REGISTER(PickAgent)
    .method("PickedItem", &PickAgent::PickedItem)
    .method("DropedItem", &PickAgent::DropedItem)
    .method("FailedToDeliver", &PickAgent::FailedToDeliver)
    .method("DisableAgent", &PickAgent::DisableAgent);

namespace {
engine::GameObject& rootOf(engine::GameObject& g) { return g.transform().root().gameObject(); }
void setBoxCollider(engine::GameObject& g, bool on) {
  if (auto* c = g.getComponent<engine::BoxCollider>()) c->setEnabled(on);
}
}  // namespace

void PickAgent::describe(engine::Fields& f) {
  Component::describe(f);
  f("_parent", _parent)("_pickPoint", _pickPoint)("_dropPoint", _dropPoint)(
      "DestinationPoint", DestinationPoint)("comp", comp)("tempDes", tempDes)("_box", _box);
}

void PickAgent::start() {
  comp = rootOf(gameObject()).getComponent<CarComponents>();
  if (comp) comp->DestroyedAfterUSe = false;
  if (DestinationPoint) DestinationPoint->setActive(false);
}

// Leaving the trigger clears neither reference, so the latest object touched with each tag is the
// one used later.
void PickAgent::onTriggerEnter(engine::Collider& other) {
  if (other.compareTag("Agent"))
    _box = &other.gameObject();
  else if (other.compareTag("DestinationPoint"))
    tempDes = &other.gameObject();
}

void PickAgent::PickedItem() {
  if (!_box) return;
  engine::Transform& agent = _box->transform();
  agent.setParent(_parent.get(), true);
  if (_pickPoint) agent.setPosition(_pickPoint->position());
  if (auto* walker = gameObject().engine().findObjectOfType<AgentPick>())
    walker->Walk(_parent.get(), _pickPoint.get(), true);
  // The passenger's collider is off for the ride. DropedItem keeps it off, while FailedToDeliver
  // turns it back on.
  setBoxCollider(*_box, false);
  if (DestinationPoint) DestinationPoint->setActive(true);
}

void PickAgent::DropedItem() {
  if (!_box) return;
  engine::Transform& agent = _box->transform();
  agent.setParent(nullptr, true);
  if (_dropPoint) agent.setPosition(_dropPoint->position());
  setBoxCollider(*_box, false);
  // The passenger must be detached before this point, and remains for five seconds so that
  // StandOut has time to play.
  engine::Object::destroy(_box.get(), 5.0f);
  if (auto* walker = gameObject().engine().findObjectOfType<AgentPick>())
    walker->StandOut(_dropPoint.get());
  if (comp) comp->DestroyedAfterUSe = true;
  // The destination disappears after the same five seconds as the passenger; after a failed run it
  // is hidden at once.
  invoke("DisableAgent", 5.0f);
}

void PickAgent::FailedToDeliver() {
  if (!_box) return;
  engine::Transform& agent = _box->transform();
  agent.setParent(nullptr, true);
  if (_dropPoint) agent.setPosition(_dropPoint->position());
  setBoxCollider(*_box, true);
  engine::Object::destroy(_box.get(), 5.0f);
  if (comp) comp->DestroyedAfterUSe = true;
  if (tempDes) tempDes->setActive(false);
}

void PickAgent::DisableAgent() {
  if (tempDes) tempDes->setActive(false);
}
