/*
 * Builds the short-lived objects that show a shot, as one call that keeps nothing between shots.
 * Each effect is made from its template or, only when no template path is given, from built-in
 * components, and is then scheduled for destruction.
 */
#include "kits/shooter/ImpactEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/visual/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace shooter {

namespace math = engine::math;
using engine::Vector3;

namespace {

// Null can mean no engine, an empty path or a failed load. The caller tests the path itself to
// tell the empty case apart, so a template that fails to load shows nothing instead of the
// built-in effect.
engine::GameObject* fromTemplate(const std::string& path, const Vector3& at,
                                 const engine::Quaternion& rotation) {
  engine::Engine* e = engine::Engine::current();
  if (!e || path.empty()) return nullptr;
  engine::GameObject* t = e->service<engine::TemplateLibrary>().load(path);
  return t ? e->instantiate(*t, at, rotation) : nullptr;
}

}  // namespace

void ImpactEffects::spawn(const HitEffectSettings& s, const Vector3& from, const Vector3& to,
                          const Vector3& normal, bool hit) {
  if (s.tracer) {
    engine::GameObject* g = fromTemplate(s.tracerTemplate, from, math::kIdentity);
    if (g) {
      if (auto* line = g->getComponentInChildren<engine::LineRenderer>()) {
        // The end points are world positions, so a template line set to local space would draw
        // them displaced.
        line->useWorldSpace = true;
        line->positions = {from, to};
      }
    } else if (s.tracerTemplate.empty()) {
      g = engine::GameObject::create("Tracer");
      g->addComponent<engine::LineRenderer>([&](engine::LineRenderer& line) {
        line.positions = {from, to};
        line.startWidth = 0.03f;
        line.endWidth = 0.01f;
        line.startColor = s.tracerColor;
        line.endColor = engine::Color{s.tracerColor.r, s.tracerColor.g, s.tracerColor.b, 0.0f};
      });
    }
    if (g) engine::Object::destroy(g, s.tracerLifetime);
  }
  if (s.sparks && hit) {
    // A zero normal gives no direction to turn to, so the sparks then point up.
    const Vector3 n = math::sqrMagnitude(normal) > 0 ? normal : math::kUp;
    const engine::Quaternion facing = math::fromToRotation(math::kForward, n);
    engine::GameObject* g = fromTemplate(s.sparksTemplate, to, facing);
    if (!g && s.sparksTemplate.empty()) {
      g = engine::GameObject::create("Sparks");
      g->transform().setPositionAndRotation(to, facing);
      auto* ps = g->addComponent<engine::ParticleSystem>([&](engine::ParticleSystem& p) {
        // Automatic emission is off, so the single emit call below supplies the whole burst.
        p.playOnAwake = false;
        p.emissionRate = 0;
        // Particles end before their object does: 0.5 s gives them 0.3 s.
        p.startLifetime = s.sparksLifetime * 0.6f;
        p.startSpeed = 4.0f;
        p.startSize = 0.05f;
        p.startColor = s.sparkColor;
        p.gravityModifier = 1.0f;
        p.shapeAngle = 60.0f;
        // Keeps the capacity at one or more even when the count is zero or negative.
        p.maxParticles = std::max(1, s.sparkCount);
      });
      ps->emit(s.sparkCount);
    }
    if (g) engine::Object::destroy(g, s.sparksLifetime);
  }
}

}  // namespace shooter
