#pragma once
// The game's single point of contact with the advertising SDK: keeps an interstitial loaded,
// shows the bottom banner, rewarded videos with a reward callback, and hands the splash scene
// over to the main menu.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"
#include "kits/ads/AdSdk.h"
#include "kits/ads/BannerAgent.h"

class AdsManager : public engine::Component {
 public:
  // Application key handed to the SDK; SKYWAY_ADS_APP_KEY in the environment overrides it.
  std::string AppKey;
  // Agent used by ShowTopBanner; without one the SDK's own banner is displayed.
  std::shared_ptr<ads::BannerAgent> TopBannerAgent;
  std::shared_ptr<ads::BannerAgent> MRectAgent;
  engine::Ref<engine::GameObject> LoaderObj;
  // The splash scene's manager keeps serving the menu and gameplay scenes.
  bool surviveSceneLoads = true;

  bool isBannerLoaded = false;
  // The reward callback of the most recent rewarded-video request.
  std::function<void()> toPerform;

  // The engine's one manager: `Instance->...` reaches the running engine's, and a component
  // asks for its own engine's with `Instance.get(gameObject().engine())`.
  static inline engine::InstanceRef<AdsManager> Instance;

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;

  void ShowInterstitial(bool isSceneSwitch);
  bool HasRewardedVideo();
  void ShowRewardedAd(std::function<void()> callback);
  void ShowBottomBanner();
  void ShowBanner();
  void ShowMRectBanner();
  void ShowTopBanner();
  void LoadTopBanner();
  void LoadBottomBanner();
  void LoadMRectBanner();
  void HideBanners();
  void LoadInterStitials();
  void ShowOfferWall();
  engine::Routine ShowAD();

  void Delay();
  engine::Routine RequestInterstitial();
  engine::Routine RequestBanners();

 private:
  ads::AdSdk& sdk() const;
  bool isInstance() const;
  void InitAdvertising();
  void RewardedVideoAdRewardedEvent(const ads::Placement& placement);

  engine::SubscriptionId rewardSubscription_ = 0;
};
