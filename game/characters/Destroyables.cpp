/*
 * Breaks an object into loose physics parts as soon as it starts. A first pass gives parts their
 * bodies and cuts them loose; a second pushes them from a common centre and schedules their
 * removal. Missing parts are passed over in both.
 */
#include "game/characters/Destroyables.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/characters/StreetLife.h"

SKYWAY_REGISTER(Destroyables);

void Destroyables::describe(engine::Fields& f) {
  Component::describe(f);
  f("ExplosionEffect", ExplosionEffect)("isExpoloded", isExpoloded)("BodyParts", BodyParts)(
      "upwardsModifier", upwardsModifier)("forceMode", forceMode)("ForceApplied", ForceApplied)(
      "Radius", Radius);
}

void Destroyables::start() {
  ApplyExplosion(ForceApplied, Radius);
}

void Destroyables::ApplyExplosion(float force, float radius) {
  engine::Engine& e = gameObject().engine();
  for (const auto& ref : BodyParts) {
    engine::GameObject* part = ref.get();
    if (!part) {
      characters::StreetLife::warnOnce(e, "parts:" + name(),
                                       "Destroyables on '" + name() + "' lists a missing part");
      continue;
    }
    // A part that already has a body keeps its parent and gets no effect, yet the second pass
    // still pushes and removes it. The check also keeps a part listed twice from being set up
    // twice.
    if (part->getComponent<engine::Rigidbody>()) continue;
    part->addComponent<engine::Rigidbody>();
    characters::StreetLife::spawnUnder(e, ExplosionEffect, part->transform());
    part->transform().setParent(nullptr, true);
    part->addComponent<engine::BoxCollider>();
  }
  // With this object at height 5 the centre lies at height 3, so parts level with it are thrown
  // upwards as well as outwards.
  const engine::Vector3 centre = transform().position() - engine::Vector3(0, kCentreDrop, 0);
  for (const auto& ref : BodyParts) {
    engine::GameObject* part = ref.get();
    if (!part) continue;
    auto* body = part->getComponent<engine::Rigidbody>();
    if (!body) continue;
    body->addExplosionForce(force, centre, radius, upwardsModifier, forceMode);
    Object::destroy(part, kRemoveAfter);
  }
}
