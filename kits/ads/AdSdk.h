#pragma once
// The advertising mediation SDK: one shared agent with interstitials, banners, rewarded videos
// and an offer wall, answering through events. Behind it sits a local simulated network; every
// event is raised on the main thread at the start of a frame, never inside the call that caused
// it, as a real SDK answers later from its own callbacks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Service.h"
#include "kits/ads/AdSettings.h"
#include "kits/ads/AdTypes.h"
#include "kits/ads/SimulatedAdNetwork.h"

namespace engine {
class Engine;
}

namespace ads {

class AdSdk : public engine::Service {
 public:
  explicit AdSdk(engine::Engine& engine);

  // The SDK of the running engine.
  static AdSdk& current();

  // Changes apply to loads and shows started afterwards.
  AdSettings& settings() { return settings_; }
  void reseed(uint64_t seed) { network_ = SimulatedAdNetwork(seed); }

  // ---- Operations.
  // False (and logged) without a key; the key itself is never logged.
  bool init(const std::string& appKey);
  bool initialised() const { return initialised_; }

  void loadInterstitial();
  bool isInterstitialReady() const { return interstitialReady_; }
  void showInterstitial();

  bool isRewardedVideoAvailable() const { return rewardedAvailable_; }
  void showRewardedVideo();

  void loadBanner(BannerSize size, BannerPosition position);
  void displayBanner();
  void hideBanner();
  void destroyBanner();
  // Whether the SDK holds a banner (loading or loaded) of this size and position.
  bool holdsBanner(BannerSize size, BannerPosition position) const {
    return banner_.exists && banner_.size == size && banner_.position == position;
  }

  void showOfferWall();

  // ---- Events.
  engine::Event<> interstitialReady;
  engine::Event<const AdError&> interstitialLoadFailed;
  engine::Event<> interstitialShowSucceeded;
  engine::Event<const AdError&> interstitialShowFailed;
  engine::Event<> interstitialClosed;
  engine::Event<> interstitialClicked;
  engine::Event<> interstitialOpened;

  engine::Event<> bannerLoaded;
  engine::Event<const AdError&> bannerLoadFailed;
  engine::Event<> bannerClicked;
  engine::Event<> bannerScreenPresented;
  engine::Event<> bannerScreenDismissed;
  engine::Event<> bannerLeftApplication;

  engine::Event<> rewardedVideoOpened;
  engine::Event<> rewardedVideoClosed;
  engine::Event<bool> rewardedVideoAvailabilityChanged;
  engine::Event<> rewardedVideoStarted;
  engine::Event<> rewardedVideoEnded;
  engine::Event<const AdError&> rewardedVideoShowFailed;
  engine::Event<const Placement&> rewardedVideoRewarded;

  engine::Event<> offerWallOpened;
  engine::Event<> offerWallClosed;

  // ---- What the window draws: a full-screen placeholder with a close button while an advert
  // is shown, and a banner strip.
  struct View {
    AdShowing showing = AdShowing::None;
    bool bannerVisible = false;
    BannerSize bannerSize = BannerSize::Banner;
    BannerPosition bannerPosition = BannerPosition::Bottom;
  };
  View view() const;
  // The placeholder's close button. A rewarded video closed this way counts as watched.
  void closeShownAd();
  // A press on the shown advert or on the banner.
  void clickShownAd();
  void clickBanner();

  // How many loads were asked for since start, for diagnostics and tests.
  int interstitialLoadRequests() const { return interstitialLoads_; }
  int bannerLoadRequests() const { return bannerLoads_; }

  void beginFrame();

 private:
  struct Delivery {
    double due;
    uint64_t seq;
    std::function<void()> fire;
  };
  struct Banner {
    bool exists = false;
    bool loaded = false;
    bool hidden = false;
    BannerSize size = BannerSize::Banner;
    BannerPosition position = BannerPosition::Bottom;
  };

  double now() const;
  void later(double delay, std::function<void()> fire);
  void loadRewardedVideo(double delay);
  void finishShow(uint64_t show);

  AdSettings settings_;
  SimulatedAdNetwork network_;
  std::vector<Delivery> deliveries_;
  uint64_t nextSeq_ = 0;

  bool initialised_ = false;
  bool interstitialReady_ = false;
  bool rewardedAvailable_ = false;
  bool rewardedLoading_ = false;
  AdShowing showing_ = AdShowing::None;
  uint64_t showId_ = 0;  // the current show; stale auto-closes compare against it
  Banner banner_;
  uint64_t bannerId_ = 0;  // bumped by every load and destroy; stale answers are dropped
  int interstitialLoads_ = 0;
  int bannerLoads_ = 0;
};

}  // namespace ads
