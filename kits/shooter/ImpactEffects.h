#pragma once
// The look of a shot: a short tracer line from the muzzle and a burst of sparks where it hit.
// Either effect may come from a template file (a game's own smoke, blood or glow); otherwise a
// plain one is built from the engine's line and particle components. Effect objects remove
// themselves after their lifetime.

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace shooter {

struct HitEffectSettings {
  bool tracer = true;
  bool sparks = true;
  std::string tracerTemplate;  // template file path; empty: a built-in line
  std::string sparksTemplate;  // template file path; empty: a built-in particle burst
  float tracerLifetime = 0.05f;
  float sparksLifetime = 0.5f;
  int sparkCount = 12;
  engine::Color tracerColor{1.0f, 0.9f, 0.5f, 1.0f};
  engine::Color sparkColor{1.0f, 0.7f, 0.2f, 1.0f};

  void describe(engine::Fields& f) {
    f("tracer", tracer)("sparks", sparks)("tracerTemplate", tracerTemplate)(
        "sparksTemplate", sparksTemplate)("tracerLifetime", tracerLifetime)(
        "sparksLifetime", sparksLifetime)("sparkCount", sparkCount)("tracerColor", tracerColor)(
        "sparkColor", sparkColor);
  }
};

class ImpactEffects {
 public:
  // A tracer from `from` to `to`, and sparks at `to` facing `normal` when `hit`.
  static void spawn(const HitEffectSettings& s, const engine::Vector3& from,
                    const engine::Vector3& to, const engine::Vector3& normal, bool hit);
};

}  // namespace shooter
