/*
 * Holds a rotor at the local position recorded in start, writing it back each physics step and
 * stopping a rigidbody on the same object. Rotation is not restored. The three collision callbacks
 * only write to the log, through logContact, and only with debug messages on.
 */
#include "game/flight/aids/GSRotorBreakAux.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/GAircraft.h"

namespace game {

SKYWAY_REGISTER(GSRotorBreakAux);

void GSRotorBreakAux::describe(engine::Fields& f) {
  Component::describe(f);
  f("startLocalPosition", startLocalPosition)("parentGAircraft", parentGAircraft)(
      "debugMessagesEnabled", debugMessagesEnabled);
}

void GSRotorBreakAux::start() {
  startLocalPosition = transform().localPosition();
  // An assigned aircraft wins; the search runs only when the reference is empty.
  if (!parentGAircraft)
    if (GAircraft* a = GAircraft::findGAircraft(&gameObject(), 99)) parentGAircraft = a;
}

void GSRotorBreakAux::fixedUpdate() {
  transform().setLocalPosition(startLocalPosition);
  if (engine::Rigidbody* rb = getComponent<engine::Rigidbody>()) {
    // Restoring the position alone would leave the body its speed, and it would drift off again
    // during the step.
    rb->setVelocity(engine::Vector3{0});
    rb->setAngularVelocity(engine::Vector3{0});
  }
}

void GSRotorBreakAux::logContact(const char* what) const {
  if (!debugMessagesEnabled) return;
  engine::Log::info(std::string(what) + " " +
                    engine::TextFormat::format(engine::Time::realtimeSinceStartup(), ""));
}

void GSRotorBreakAux::onCollisionEnter(engine::Collision&) {
  logContact("rotor empieza colision");
}
void GSRotorBreakAux::onCollisionStay(engine::Collision&) {
  logContact("rotor sigue colisionando");
}
void GSRotorBreakAux::onCollisionExit(engine::Collision&) {
  logContact("rotor deja de colisionar");
}

}  // namespace game
