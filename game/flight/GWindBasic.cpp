#include "game/flight/GWindBasic.h"

#include <cmath>

#include "engine/core/Time.h"

namespace game {

GWindInterface* GWindBasic::windManager = nullptr;
engine::Vector3 GWindBasic::globalWindSpeed{0};
engine::Vector3 GWindBasic::blowSource{0};
float GWindBasic::blowPeak = 0;
float GWindBasic::blowAmmount = 0;
float GWindBasic::blowDuration = 0;
float GWindBasic::blowTime = 1;
float GWindBasic::blowLastTime = 0;
float GWindBasic::blowFrequency = 1;
float GWindBasic::blowDistanceExponent = 1.5f;
engine::Ref<engine::Object> GWindBasic::managerLife_;

void GWindBasic::resetGlobals() {
  windManager = nullptr;
  managerLife_.reset();
  globalWindSpeed = engine::Vector3{0};
  blowSource = engine::Vector3{0};
  blowPeak = blowAmmount = blowDuration = 0;
  blowTime = 1;
  blowLastTime = 0;
  blowFrequency = 1;
  blowDistanceExponent = 1.5f;
}

float GWindBasic::calcWindForce() const {
  const float t = gust_t;
  return biasSpeed + (gust1Speed - biasSpeed) * (1 + std::sin(t * gust1TimesPerSecond)) / 2 +
         (gust2Speed - biasSpeed) * (1 + std::sin(t * gust2TimesPerSecond)) / 2;
}

engine::Vector3 GWindBasic::windAtImplementation(const engine::Vector3&) {
  return globalWindSpeed;
}

void GWindBasic::start() {
  globalWindSpeed = transform().forward() * calcWindForce();
  windManager = this;
  managerLife_.reset(this);
}

void GWindBasic::fixedUpdate() {
  gust_t += engine::Time::deltaTime();
  globalWindSpeed = transform().forward() * calcWindForce();
}

void GWindBasic::onDestroy() {
  // The provider stays registered; with its object gone the last uniform wind keeps blowing.
  if (windManager == this) windManager = nullptr;
}

engine::Vector3 GWindBasic::windAt(const engine::Vector3& position) {
  const float now = engine::Time::realtimeSinceStartup();
  const float step = engine::Time::fixedDeltaTime();
  if (now > blowLastTime + step) {
    float a = 0;
    if (blowDuration > 0) {
      blowDuration -= now - blowLastTime;
      const float r = blowTime != 0 ? blowDuration / blowTime : 0.0f;
      a = blowPeak * r * std::cos(r * blowFrequency);
    }
    blowAmmount = a;
    blowLastTime = now;
  }
  engine::Vector3 b{0};
  if (blowAmmount != 0) {
    const engine::Vector3 d = position - blowSource;
    const float len = glm::length(d);
    // At the blast centre the direction is undefined: no push there rather than an infinity.
    if (len > 1e-4f) {
      const float k = blowAmmount / std::pow(len, blowDistanceExponent);
      if (std::isfinite(k)) b = d * k;
    }
  }
  if (windManager) return windManager->windAtImplementation(position) + b;
  if (managerLife_.destroyed()) return globalWindSpeed + b;
  return b;
}

bool GWindBasic::blowSet(const engine::Vector3& source, float ammount, float duration,
                         float frequency, float distanceExponent) {
  blowSource = source;
  blowPeak = ammount;
  blowAmmount = ammount;
  blowDuration = duration;
  blowTime = duration;
  blowFrequency = frequency;
  blowDistanceExponent = distanceExponent;
  return true;
}

void GWindBasic::describe(engine::Fields& f) {
  f("biasSpeed", biasSpeed)("gust1Speed", gust1Speed)("gust1TimesPerSecond", gust1TimesPerSecond)(
      "gust2Speed", gust2Speed)("gust2TimesPerSecond", gust2TimesPerSecond)("gust_t", gust_t);
}

SKYWAY_REGISTER(GWindBasic);

}  // namespace game
