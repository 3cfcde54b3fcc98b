/*
 * Poses a wind sock from a smoothed, reversed wind vector. start finds the three parts by name,
 * and update does nothing unless it has them all. The vector's length goes through swingAngle to
 * give the scaler's z scale and the node's pitch, while its direction turns the pivot.
 */
#include "game/flight/aids/GSWindMeterAux.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/flight/GWindBasic.h"

namespace game {

using engine::Vector3;

SKYWAY_REGISTER(GSWindMeterAux);

void GSWindMeterAux::describe(engine::Fields& f) {
  Component::describe(f);
  f("searchPivotObjectName", searchPivotObjectName)("searchScalerObjectName",
                                                    searchScalerObjectName)(
      "searchNodeObjectName", searchNodeObjectName)("pangle1", pangle1)("pangle2", pangle2)(
      "pangle3", pangle3)("vangle", vangle)("vscale", vscale)("globalSimulationScale",
                                                              globalSimulationScale)(
      "neg_windspeed_filter", neg_windspeed_filter)("neg_windspeed_filtered",
                                                    neg_windspeed_filtered)("t", t);
}

namespace {
// The object's own children come first, so several socks in one scene can each find their own
// parts.
engine::GameObject* findNamed(const engine::Transform& self, const std::string& name) {
  if (engine::Transform* c = self.find(name)) return &c->gameObject();
  return engine::GameObject::find(name);
}
}  // namespace

void GSWindMeterAux::start() {
  pivot_ = findNamed(transform(), searchPivotObjectName);
  scaler_ = findNamed(transform(), searchScalerObjectName);
  node_ = findNamed(transform(), searchNodeObjectName);
}

float GSWindMeterAux::swingAngle(float m, float time) const {
  // Calm air: every power goes to 0 (and -10 / 0 would be a division by zero).
  if (!(m > 1e-6f)) return 0;
  // As m grows, the exponent nears 0 and each power nears 1. With pangle1 = 1.3, m = 1 gives
  // 1.3^-10, about 0.073, for a mean angle near 6 degrees; m = 10 gives 0.77 and about 62. The
  // larger bases bring in the quicker wobbles only in stronger wind.
  const float e = -10 / m;
  const float a = std::pow(pangle1, e) * (80 + 10 * std::sin(2 * time)) +
                  std::pow(pangle2, e) * 6 * std::sin(10 * time) +
                  std::pow(pangle3, e) * 3 * std::sin(100 * time);
  return std::isfinite(a) ? a : 0.0f;
}

void GSWindMeterAux::update() {
  if (!pivot_ || !scaler_ || !node_) return;
  t += engine::Time::fixedDeltaTime();
  const float scale = globalSimulationScale != 0 ? globalSimulationScale : 1.0f;
  const Vector3 neg = -GWindBasic::windAt(transform().position()) / scale;
  const float f = neg_windspeed_filter;
  // With a filter of 0.01, a wind jumping from 0 to 10 reads 0.1 after one update and 0.199 after
  // two.
  const Vector3 next = neg_windspeed_filtered * (1 - f) + neg * f;
  // A non-finite sample is dropped, since once stored it would stay in the filter.
  if (std::isfinite(next.x + next.y + next.z)) neg_windspeed_filtered = next;
  vangle = swingAngle(glm::length(neg_windspeed_filtered), t);
  const float rad = vangle * engine::math::kDeg2Rad;
  // At angle 0 the z scale is vscale alone; at 90 degrees it is 1 + vscale.
  scaler_localScale = Vector3{1, 1, std::sin(rad) + vscale};
  scaler_->transform().setLocalScale(scaler_localScale);
  // The pitch runs from 50 degrees at angle 0 to -5 at 90.
  node_localEulerAngles = Vector3{55 * std::cos(rad) - 5, 0, 0};
  node_->transform().setLocalEulerAngles(node_localEulerAngles);
  // Calm air has no direction: the sock keeps the way it faced.
  if (glm::length(neg_windspeed_filtered) > 1e-6f) {
    pivot_rotation = engine::math::lookRotation(neg_windspeed_filtered);
    pivot_->transform().setRotation(pivot_rotation);
  }
}

}  // namespace game
