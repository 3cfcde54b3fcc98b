/*
 * Combines a uniform gusting wind with a decaying blast into one wind vector per position. The
 * active component refreshes the uniform part each fixed step, blowSet starts a blast, and windAt
 * ages the blast and adds both. All of this shares one Globals per engine.
 */
#include "game/flight/GWindBasic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

engine::EngineLocal<GWindBasic::Globals> GWindBasic::globals;

// Each gust swings between no effect and its full excess over biasSpeed. At t = 0 both add half:
// speeds of 2, 4 and 6 give 2 + 1 + 2 = 5.
float GWindBasic::calcWindForce() const {
  const float t = gust_t;
  return biasSpeed + (gust1Speed - biasSpeed) * (1 + std::sin(t * gust1TimesPerSecond)) / 2 +
         (gust2Speed - biasSpeed) * (1 + std::sin(t * gust2TimesPerSecond)) / 2;
}

engine::Vector3 GWindBasic::windAtImplementation(const engine::Vector3&) {
  return globals.get(gameObject().engine()).globalWindSpeed;
}

void GWindBasic::start() {
  Globals& g = globals.get(gameObject().engine());
  g.globalWindSpeed = transform().forward() * calcWindForce();
  g.windManager = this;
  g.managerLife.reset(this);
}

void GWindBasic::fixedUpdate() {
  gust_t += engine::Time::deltaTime();
  globals.get(gameObject().engine()).globalWindSpeed = transform().forward() * calcWindForce();
}

void GWindBasic::onDestroy() {
  // With its object gone the last uniform wind keeps blowing.
  Globals& g = globals.get(gameObject().engine());
  // A component that is no longer the manager must not clear its successor.
  if (g.windManager == this) g.windManager = nullptr;
}

engine::Vector3 GWindBasic::windAt(const engine::Vector3& position) {
  engine::Engine* e = engine::Engine::current();
  return e ? windAt(*e, position) : engine::Vector3{0};
}

engine::Vector3 GWindBasic::windAt(engine::Engine& engine, const engine::Vector3& position) {
  Globals& g = globals.get(engine);
  float& blowDuration = g.blowDuration;
  float& blowLastTime = g.blowLastTime;
  float& blowAmmount = g.blowAmmount;
  const float now = engine::Time::realtimeSinceStartup();
  const float step = engine::Time::fixedDeltaTime();
  // Ages the blast at most once per step, so further queries within it reuse the same strength.
  if (now > blowLastTime + step) {
    float a = 0;
    if (blowDuration > 0) {
      blowDuration -= now - blowLastTime;
      const float r = g.blowTime != 0 ? blowDuration / g.blowTime : 0.0f;
      a = g.blowPeak * r * std::cos(r * g.blowFrequency);
    }
    blowAmmount = a;
    blowLastTime = now;
  }
  engine::Vector3 b{0};
  if (blowAmmount != 0) {
    const engine::Vector3 d = position - g.blowSource;
    const float len = glm::length(d);
    // At the blast centre the direction is undefined: no push there rather than an infinity.
    if (len > 1e-4f) {
      // d is not normalised, so the push is blowAmmount * len^(1 - exponent): strength 8, exponent
      // 2 and distance 4 give k = 0.5 and a push of 2.
      const float k = blowAmmount / std::pow(len, g.blowDistanceExponent);
      if (std::isfinite(k)) b = d * k;
    }
  }
  if (g.windManager) return g.windManager->windAtImplementation(position) + b;
  if (g.managerLife.destroyed()) return g.globalWindSpeed + b;
  return b;
}

bool GWindBasic::blowSet(const engine::Vector3& source, float ammount, float duration,
                         float frequency, float distanceExponent) {
  Globals& g = globals.get();
  g.blowSource = source;
  g.blowPeak = ammount;
  // Lets the blast act at full strength before windAt first ages it.
  g.blowAmmount = ammount;
  g.blowDuration = duration;
  g.blowTime = duration;
  g.blowFrequency = frequency;
  g.blowDistanceExponent = distanceExponent;
  return true;
}

void GWindBasic::describe(engine::Fields& f) {
  f("biasSpeed", biasSpeed)("gust1Speed", gust1Speed)("gust1TimesPerSecond", gust1TimesPerSecond)(
      "gust2Speed", gust2Speed)("gust2TimesPerSecond", gust2TimesPerSecond)("gust_t", gust_t);
}

SKYWAY_REGISTER(GWindBasic);

}  // namespace game
