#pragma once
// A smoke trail: a ring of points that the aircraft extends, drifts with the wind and draws.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/visual/LineRenderer.h"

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
  // Working ring, allocated when the aircraft finds the trail; not saved. The points of the
  // live run (the one that is moved and drawn) are kept relative to `runDrift`, the drift the
  // whole run has received since it started, so a step moves the run by changing one vector;
  // every other slot holds its point as it is.
  std::vector<engine::Vector3> linePoints;
  std::vector<bool> linePointsEnabled;
  int linePoint = 0;
  int linePointsEnabledCount = 0;  // how many slots are on, so an idle trail costs nothing
  int runNewest = -1;              // newest enabled slot of the live run, -1 when none
  int runLength = 0;
  engine::Vector3 runDrift{0};
  // Bounds of the stored points per block of slots: the blade wash only looks at the points
  // of blocks that reach a drive.
  static constexpr int kBlock = 16;
  struct Bounds {
    engine::Vector3 min{1e30f}, max{-1e30f};
  };
  std::vector<Bounds> blocks;
  int lineStart = -1, lineCount = 0;  // the slots the line shows: from lineStart, going back
  // The line holds exactly each shown slot's point plus runDrift, as a full rewrite would
  // write it: the next step may then move it along by one slot instead of rewriting it.
  bool lineExact = false;
  // The point of a slot as it stands (drift included when it belongs to the live run).
  engine::Vector3 pointAt(int slot) const;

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
