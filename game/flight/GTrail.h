#pragma once
// A smoke trail: a ring of points that the aircraft extends, drifts with the wind and draws.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"

namespace game {

enum class TTrailMode : int32_t { standard = 0, throttle };
SKYWAY_ENUM(TTrailMode, standard, throttle)

// The fields shared by the trail component and the aircraft's labeled trail record.
struct GTrailDesc {
  TTrailMode mode = TTrailMode::standard;
  int surfaceId_int = -1;
  std::string surfaceId;
  float startWidth = 0;
  float endWidth = 0.05f;
  engine::Color startColor{0.5f, 0.5f, 0.5f, 1};
  engine::Color endColor{0, 0, 0, 0};
  std::string materialName = "Particles/Additive";
  float forceThreshold = 100;
  float speedThreshold = 150;
  float heightThreshold = 80000;
  engine::Ref<engine::LineRenderer> lineStrip;
  // Working ring, allocated when the aircraft finds the trail; not saved.
  std::vector<engine::Vector3> linePoints;
  std::vector<bool> linePointsEnabled;
  int linePoint = 0;
  int linePointsEnabledCount = 0;  // how many slots are on, so an idle trail costs nothing

  void describeTrail(engine::Fields& f, bool component);
};

class GTrail : public engine::Component, public GTrailDesc {
 public:
  using TTrailMode = game::TTrailMode;

  bool trailEnabled = true;

  void describe(engine::Fields& f) override {
    f("trailEnabled", trailEnabled);
    describeTrail(f, true);
  }

  static TTrailMode toTTrailMode(const std::string& s);
  static std::string fromTTrailMode(TTrailMode m);
};

}  // namespace game
