#pragma once
// The local stand-in for the ad servers: decides, deterministically from its seed, whether a
// load is filled and how long it takes.

#include <cstdint>
#include <optional>

#include "engine/core/Random.h"
#include "kits/ads/AdSettings.h"

namespace ads {

struct LoadAnswer {
  bool filled = false;
  double delay = 0;  // seconds of unscaled time
};

class SimulatedAdNetwork {
 public:
  explicit SimulatedAdNetwork(uint64_t seed) : random_(seed) {}

  // The answer to one load; none when the load is never answered.
  std::optional<LoadAnswer> answer(AdUnitSettings& unit);

 private:
  engine::Random random_;
};

}  // namespace ads
