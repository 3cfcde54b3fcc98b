#include "kits/ads/SimulatedAdNetwork.h"

#include <algorithm>

namespace ads {

std::optional<LoadAnswer> SimulatedAdNetwork::answer(AdUnitSettings& unit) {
  // Draw both numbers every time, so a script entry does not shift later random answers.
  const float roll = random_.value();
  const float lo = std::min(unit.latencyMin, unit.latencyMax);
  const float hi = std::max(unit.latencyMin, unit.latencyMax);
  const double delay = std::max(0.0f, random_.range(lo, hi));
  LoadOutcome outcome;
  if (!unit.script.empty()) {
    outcome = unit.script.front();
    unit.script.erase(unit.script.begin());
  } else {
    outcome =
        (unit.fillRate >= 1.0f || roll < unit.fillRate) ? LoadOutcome::Fill : LoadOutcome::NoFill;
  }
  if (outcome == LoadOutcome::Never) return std::nullopt;
  return LoadAnswer{outcome == LoadOutcome::Fill, delay};
}

}  // namespace ads
