/*
 * Drives the advertising SDK from the one manager that holds its engine's instance claim. Awake
 * takes the claim, start initialises the SDK and launches the delayed interstitial and banner
 * requests, and a timed call then loads the next scene. Between onEnable and onDisable the SDK's
 * events feed back in: an interstitial that failed to load, was shown or was closed starts another
 * load. A rewarded video has a subscription of its own, made on request and dropped at the reward
 * or on disable.
 */
#include "game/ads/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "kits/ads/AdSettings.h"

SKYWAY_REGISTER(AdsManager)
    .method("ShowInterstitial", &AdsManager::ShowInterstitial)
    .method("ShowBottomBanner", &AdsManager::ShowBottomBanner)
    .method("ShowBanner", &AdsManager::ShowBanner)
    .method("ShowMRectBanner", &AdsManager::ShowMRectBanner)
    .method("ShowTopBanner", &AdsManager::ShowTopBanner)
    .method("LoadTopBanner", &AdsManager::LoadTopBanner)
    .method("LoadBottomBanner", &AdsManager::LoadBottomBanner)
    .method("LoadMRectBanner", &AdsManager::LoadMRectBanner)
    .method("HideBanners", &AdsManager::HideBanners)
    .method("LoadInterStitials", &AdsManager::LoadInterStitials)
    .method("ShowOfferWall", &AdsManager::ShowOfferWall)
    .method("Delay", &AdsManager::Delay)
    .routine("ShowAD", &AdsManager::ShowAD)
    .routine("RequestInterstitial", &AdsManager::RequestInterstitial)
    .routine("RequestBanners", &AdsManager::RequestBanners);

void AdsManager::describe(engine::Fields& f) {
  f("AppKey", AppKey)("LoaderObj", LoaderObj)("surviveSceneLoads", surviveSceneLoads);
}

// Looked up through the owning engine at each call, so the manager keeps no SDK pointer of its
// own.
ads::AdSdk& AdsManager::sdk() const {
  return gameObject().engine().service<ads::AdSdk>();
}

// A manager that finds the claim taken destroys its whole game object, not just this component.
// The early return keeps that object from being marked to survive scene loads.
void AdsManager::awake() {
  if (!Instance.claim(*this)) {
    engine::Object::destroy(&gameObject());
    return;
  }
  if (surviveSceneLoads) gameObject().engine().dontDestroyOnLoad(gameObject());
}

void AdsManager::start() {
  if (!isInstance()) return;  // a duplicate waiting for its destruction
  InitAdvertising();
  // The string has to match the name registered above. The ad requests wait 1 s and this call 5 s,
  // so they go out about 4 s before the scene changes.
  invoke("Delay", 5.0f);
}

// The SDK must be initialised before the routines reach it; both wait a second before their first
// request.
void AdsManager::InitAdvertising() {
  sdk().init(ads::AdSettings::appKeyFromEnvironment(AppKey));
  startRoutine(RequestInterstitial());
  startRoutine(RequestBanners());
}

void AdsManager::Delay() {
  gameObject().engine().sceneManager().loadScene(1);
}

// Serves the first load and every reload started by the event handlers. The wait also paces
// retries: a load that keeps failing is asked for again after a second, not at once.
engine::Routine AdsManager::RequestInterstitial() {
  co_await engine::WaitForSeconds(1);
  sdk().loadInterstitial();
}

engine::Routine AdsManager::RequestBanners() {
  co_await engine::WaitForSeconds(1);
  sdk().loadBanner(ads::BannerSize::Banner, ads::BannerPosition::Bottom);
  ShowBottomBanner();
}

// Compares with the instance of this object's own engine, so managers in two engines are not
// duplicates of each other.
bool AdsManager::isInstance() const {
  return Instance.get(gameObject().engine()) == this;
}

// Relies on awake having made the claim, so that a duplicate subscribes to nothing. Every
// subscription here uses `this` as its key, which lets onDisable remove them without stored ids.
void AdsManager::onEnable() {
  if (!isInstance()) return;
  ads::AdSdk& s = sdk();
  const void* key = this;
  s.interstitialReady.subscribe([] {}, key);
  s.interstitialLoadFailed.subscribe(
      [this](const ads::AdError&) { startRoutine(RequestInterstitial()); }, key);
  s.interstitialShowSucceeded.subscribe([this] { startRoutine(RequestInterstitial()); }, key);
  s.interstitialShowFailed.subscribe([](const ads::AdError&) {}, key);
  s.interstitialClosed.subscribe([this] { startRoutine(RequestInterstitial()); }, key);
  s.interstitialClicked.subscribe([] {}, key);
  s.interstitialOpened.subscribe([] {}, key);
  s.bannerLoaded.subscribe([this] { isBannerLoaded = true; }, key);
  s.bannerLoadFailed.subscribe([](const ads::AdError&) {}, key);
  s.bannerClicked.subscribe([] {}, key);
  s.bannerScreenPresented.subscribe([] {}, key);
  s.bannerScreenDismissed.subscribe([] {}, key);
  s.bannerLeftApplication.subscribe([] {}, key);
  s.rewardedVideoOpened.subscribe([] {}, key);
  s.rewardedVideoClosed.subscribe([] {}, key);
  s.rewardedVideoAvailabilityChanged.subscribe([](bool) {}, key);
  s.rewardedVideoStarted.subscribe([] {}, key);
  s.rewardedVideoEnded.subscribe([] {}, key);
  s.rewardedVideoShowFailed.subscribe([](const ads::AdError&) {}, key);
}

// Mirrors onEnable event by event. An event added there needs its line here too, or a handler that
// captured `this` could run after the manager is gone.
void AdsManager::onDisable() {
  ads::AdSdk& s = sdk();
  const void* key = this;
  s.interstitialReady.unsubscribeKey(key);
  s.interstitialLoadFailed.unsubscribeKey(key);
  s.interstitialShowSucceeded.unsubscribeKey(key);
  s.interstitialShowFailed.unsubscribeKey(key);
  s.interstitialClosed.unsubscribeKey(key);
  s.interstitialClicked.unsubscribeKey(key);
  s.interstitialOpened.unsubscribeKey(key);
  s.bannerLoaded.unsubscribeKey(key);
  s.bannerLoadFailed.unsubscribeKey(key);
  s.bannerClicked.unsubscribeKey(key);
  s.bannerScreenPresented.unsubscribeKey(key);
  s.bannerScreenDismissed.unsubscribeKey(key);
  s.bannerLeftApplication.unsubscribeKey(key);
  s.rewardedVideoOpened.unsubscribeKey(key);
  s.rewardedVideoClosed.unsubscribeKey(key);
  s.rewardedVideoAvailabilityChanged.unsubscribeKey(key);
  s.rewardedVideoStarted.unsubscribeKey(key);
  s.rewardedVideoEnded.unsubscribeKey(key);
  s.rewardedVideoShowFailed.unsubscribeKey(key);
  // A reward still pending must not call into a disabled or destroyed manager.
  if (rewardSubscription_) {
    // Removed by id because ShowRewardedAd subscribes it without the key. Zero means no
    // subscription, so a later request subscribes afresh.
    s.rewardedVideoRewarded.unsubscribe(rewardSubscription_);
    rewardSubscription_ = 0;
  }
}

void AdsManager::ShowInterstitial(bool /*isSceneSwitch*/) {
  sdk().showInterstitial();
}

bool AdsManager::HasRewardedVideo() {
  return sdk().isRewardedVideoAvailable();
}

void AdsManager::ShowRewardedAd(std::function<void()> callback) {
  // One subscription at a time: a second request before the reward replaces the callback
  // rather than adding a second handler that would pay it twice.
  if (!rewardSubscription_)
    rewardSubscription_ = sdk().rewardedVideoRewarded.subscribe(
        [this](const ads::Placement& p) { RewardedVideoAdRewardedEvent(p); });
  // Stored before the video is requested, so that a reward raised during that call already finds
  // its callback.
  toPerform = std::move(callback);
  sdk().showRewardedVideo();
}

void AdsManager::RewardedVideoAdRewardedEvent(const ads::Placement& /*placement*/) {
  // Unsubscribe before paying, and pay from a copy: a callback that asks for the next video
  // then subscribes afresh and keeps that subscription, and its new callback in `toPerform`
  // never replaces the one still running.
  if (rewardSubscription_) {
    sdk().rewardedVideoRewarded.unsubscribe(rewardSubscription_);
    rewardSubscription_ = 0;
  }
  // An empty callback is skipped. `toPerform` keeps its value after paying, until the next request
  // replaces it.
  if (std::function<void()> pay = toPerform) pay();
}

void AdsManager::ShowBottomBanner() {
  if (!isBannerLoaded) sdk().displayBanner();
}

void AdsManager::ShowBanner() {
  sdk().displayBanner();
}

// Passes no size to the SDK: the size and position are chosen by the load methods, here
// LoadMRectBanner.
void AdsManager::ShowMRectBanner() {
  sdk().displayBanner();
}

void AdsManager::ShowTopBanner() {
  if (TopBannerAgent)
    TopBannerAgent->display();
  else
    sdk().displayBanner();
}

// Like the other two banner loads, gives up the current banner before asking for one with a
// different size or position.
void AdsManager::LoadTopBanner() {
  sdk().destroyBanner();
  sdk().loadBanner(ads::BannerSize::Smart, ads::BannerPosition::Top);
}

void AdsManager::LoadBottomBanner() {
  sdk().destroyBanner();
  sdk().loadBanner(ads::BannerSize::Smart, ads::BannerPosition::Bottom);
}

void AdsManager::LoadMRectBanner() {
  sdk().destroyBanner();
  sdk().loadBanner(ads::BannerSize::MediumRectangle, ads::BannerPosition::Bottom);
}

void AdsManager::HideBanners() {
  sdk().hideBanner();
}

void AdsManager::LoadInterStitials() {
  sdk().loadInterstitial();
}

void AdsManager::ShowOfferWall() {
  sdk().showOfferWall();
}

// The wait runs in real time, so a paused or slowed game does not delay the loader's removal. The
// reference is read after the wait because the object may be gone by then.
engine::Routine AdsManager::ShowAD() {
  ShowInterstitial(false);
  co_await engine::WaitForSecondsRealtime(2);
  if (engine::GameObject* loader = LoaderObj.get()) engine::Object::destroy(loader);
}
