#pragma once
// A polyline drawn as a camera-facing ribbon whose width and colour blend from start to end.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Math.h"

namespace engine {

class LineRenderer : public Component {
 public:
  std::vector<Vector3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  bool useWorldSpace = true;  // false: positions are in the object's local space

  void describe(Fields& f) override;

  int positionCount() const { return static_cast<int>(positions.size()); }
  void setPositionCount(int n) { positions.resize(n > 0 ? static_cast<size_t>(n) : 0); }
  void setPosition(int index, const Vector3& p);
  Vector3 getPosition(int index) const;
  // The points in world space, whichever space they are kept in.
  std::vector<Vector3> worldPositions() const;

  // Whether anything draws this engine's lines: the renderer says so when it first collects
  // them. Lines that exist only to be looked at (debug vectors) need no update until then.
  static bool drawn(Engine& engine) { return drawn_.get(engine); }
  static void setDrawn(Engine& engine) { drawn_.get(engine) = true; }

 private:
  static EngineLocal<bool> drawn_;
};

}  // namespace engine
