/*
 * Sets a particle system's emission rate from the aircraft's throttle output every frame, using
 * the aircraft looked up once in start; a found aircraft replaces an assigned one.
 */
#include "game/flight/aids/GSParticleAux.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/flight/GAircraft.h"

namespace game {

SKYWAY_REGISTER(GSParticleAux);

void GSParticleAux::describe(engine::Fields& f) {
  Component::describe(f);
  f("gAircraft", gAircraft);
}

void GSParticleAux::start() {
  if (GAircraft* a = GAircraft::findGAircraft(&gameObject(), 29)) gAircraft = a;
}

void GSParticleAux::update() {
  GAircraft* a = gAircraft.get();
  engine::ParticleSystem* p = getComponent<engine::ParticleSystem>();
  if (!a || !p) return;
  // A throttle output of 0.256 gives floor(25.6) = 25; negative or non-finite rates end up as 0
  // below.
  const float rate = std::floor(100 * a->inputThrottle_output);
  p->emissionRate = std::isfinite(rate) ? std::max(rate, 0.0f) : 0.0f;
}

}  // namespace game
