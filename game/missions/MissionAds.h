#pragma once
// What the mission screens ask of the advert manager, written once: an interstitial when there
// is a manager, and a rewarded video that pays cash on completion. Without an advert manager,
// or without a video to show, nothing happens.

namespace engine {
class Engine;
}

namespace missions {

class MissionAds {
 public:
  static constexpr int kVideoReward = 200;

  static void requestInterstitial(engine::Engine& e);
  // True when a video was shown; its completion adds `cash` to "TotalCash".
  static bool watchVideoFor(engine::Engine& e, int cash = kVideoReward);
  static bool hasRewardedVideo(engine::Engine& e);
};

}  // namespace missions
