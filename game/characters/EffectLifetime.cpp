/*
 * Gives an effect object its end, set once at start by two independent timers.
 */
#include "game/characters/EffectLifetime.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

SKYWAY_REGISTER(EffectLifetime).method("StopEmitting", &EffectLifetime::StopEmitting);

void EffectLifetime::describe(engine::Fields& f) {
  Component::describe(f);
  f("lifetime", lifetime)("emitFor", emitFor);
}

void EffectLifetime::start() {
  // The call finds its method by the name registered above, so the two strings must match.
  if (emitFor > 0) invoke("StopEmitting", emitFor);
  Object::destroy(&gameObject(), lifetime);
}

void EffectLifetime::StopEmitting() {
  for (engine::ParticleSystem* p : getComponentsInChildren<engine::ParticleSystem>()) p->stop();
}
