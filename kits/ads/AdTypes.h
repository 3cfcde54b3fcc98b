#pragma once
// Values the advertising SDK hands to its listeners.

#include <string>

#include "engine/core/Fields.h"

namespace ads {

// Sizes a banner can be loaded in.
enum class BannerSize { Banner, Smart, MediumRectangle };
SKYWAY_ENUM(BannerSize, Banner, Smart, MediumRectangle)

enum class BannerPosition { Top, Bottom };
SKYWAY_ENUM(BannerPosition, Top, Bottom)

struct AdError {
  int code = 0;
  std::string description;
};

// Error codes the simulated network reports.
namespace errors {
constexpr int NotInitialised = 508;
constexpr int NoFill = 509;
constexpr int NoAdToShow = 520;
constexpr int ShowInProgress = 521;
}  // namespace errors

// The reward placement a watched rewarded video pays out through.
struct Placement {
  std::string placementName;
  std::string rewardName;
  int rewardAmount = 0;
};

// What a full-screen advert on screen is, for the window's placeholder panel.
enum class AdShowing { None, Interstitial, RewardedVideo, OfferWall };
SKYWAY_ENUM(AdShowing, None, Interstitial, RewardedVideo, OfferWall)

}  // namespace ads
