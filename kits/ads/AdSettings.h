#pragma once
// Settings of the simulated ad network behind the SDK: fill, latency and scripted outcomes per
// advert kind, so tests can make loads fail, arrive late or never arrive.

#include <cstdint>
#include <string>
#include <vector>

#include "kits/ads/AdTypes.h"

namespace ads {

enum class LoadOutcome { Fill, NoFill, Never };

struct AdUnitSettings {
  float fillRate = 1.0f;    // chance a load is filled when no script entry applies
  float latencyMin = 0.5f;  // seconds of unscaled time until a load answers
  float latencyMax = 1.5f;
  // Outcomes of the next loads, in order; once used up, fillRate decides again.
  std::vector<LoadOutcome> script;
};

struct AdSettings {
  AdUnitSettings interstitial;
  AdUnitSettings banner;
  AdUnitSettings rewardedVideo;
  // The SDK reloads a rewarded video on its own this long after a failed or used one.
  float rewardedReloadSeconds = 5.0f;
  // A shown full-screen advert closes itself after this long of unscaled time; 0 keeps it until
  // closeShownAd() (the window's close button).
  float autoCloseSeconds = 3.0f;
  Placement rewardPlacement{"DefaultRewardedVideo", "Virtual Item", 1};
  // 0: seed from the engine's generator when the SDK is created, so runs repeat by engine seed.
  uint64_t seed = 0;

  // The application key from SKYWAY_ADS_APP_KEY, or `fallback` when that is unset.
  static std::string appKeyFromEnvironment(const std::string& fallback);
};

}  // namespace ads
