#pragma once
// Seeded random numbers. One generator per engine so a run with a given seed repeats exactly.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);

  // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // Uniform integer in [lo, hi], both ends included.
  int rangeInclusive(int lo, int hi);
  // Uniform float in [lo, hi].
  float range(float lo, float hi);
  float value();  // [0, 1]
  Vector3 insideUnitSphere();
  Vector3 onUnitSphere();
  Vector2 insideUnitCircle();

  // The generator of the running engine (or a process-wide one when no engine runs).
  static Random& current();

 private:
  uint64_t next();
  uint64_t state_[2];
};

}  // namespace engine
