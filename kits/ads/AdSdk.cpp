/*
 * Turns advert requests into delayed events. A request changes state at once, asks the simulated
 * network for an outcome and a delay where something must load, and queues a closure through
 * later(); beginFrame() fires it once its time has come. Interstitials, rewarded videos and offer
 * walls share the one slot showing_, so a second show is refused until finishShow() frees it.
 * Closures cannot be withdrawn from the queue, so those that could outlive their show or banner
 * carry its id and do nothing when that id is no longer current.
 */
#include "kits/ads/AdSdk.h"

#include <algorithm>
#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace ads {
namespace {
AdError notInitialised() {
  return {errors::NotInitialised, "SDK not initialised"};
}
AdError noFill() {
  return {errors::NoFill, "No fill"};
}
}  // namespace

AdSdk::AdSdk(engine::Engine& engine)
    : Service(engine), network_(static_cast<uint64_t>(engine.random().range(1, INT_MAX))) {
  runIn(engine::FramePhase::Input, 30, "AdSdk", [this] { beginFrame(); });
}

AdSdk& AdSdk::current() {
  return engine::Engine::current()->service<AdSdk>();
}

double AdSdk::now() const {
  return engine().clock().unscaledTime;
}

void AdSdk::later(double delay, std::function<void()> fire) {
  // A zero or negative delay is due at once but still waits for the next beginFrame(). The
  // sequence number keeps calls with equal due times in order.
  deliveries_.push_back(Delivery{now() + std::max(0.0, delay), nextSeq_++, std::move(fire)});
}

bool AdSdk::init(const std::string& appKey) {
  if (initialised_) {
    engine::Log::warning("Ad SDK: already initialised");
    return true;
  }
  if (appKey.empty()) {
    engine::Log::error("Ad SDK: no application key; adverts stay off");
    return false;
  }
  // Set before the load below, which does not check it: this call starts the rewarded video chain,
  // and later reloads follow from its answers and from finished shows.
  initialised_ = true;
  engine::Log::info("Ad SDK: initialised");
  // Rewarded videos are fetched by the SDK itself, as mediation SDKs do.
  loadRewardedVideo(0);
  return true;
}

// ---- Interstitials.

void AdSdk::loadInterstitial() {
  // Counted before the check, so requests refused for want of init() are included.
  ++interstitialLoads_;
  if (!initialised_) {
    later(0, [this] { interstitialLoadFailed.raise(notInitialised()); });
    return;
  }
  auto answer = network_.answer(settings_.interstitial);
  if (!answer) return;  // the request is lost; nothing ever answers
  if (answer->filled) {
    later(answer->delay, [this] {
      // Set before the event, so a listener can call showInterstitial() straight from it.
      interstitialReady_ = true;
      interstitialReady.raise();
    });
  } else {
    later(answer->delay, [this] { interstitialLoadFailed.raise(noFill()); });
  }
}

void AdSdk::showInterstitial() {
  if (!initialised_) {
    later(0, [this] { interstitialShowFailed.raise(notInitialised()); });
    return;
  }
  if (showing_ != AdShowing::None) {
    later(0, [this] {
      interstitialShowFailed.raise({errors::ShowInProgress, "Show in progress"});
    });
    return;
  }
  if (!interstitialReady_) {
    later(0, [this] {
      interstitialShowFailed.raise({errors::NoAdToShow, "No interstitial loaded"});
    });
    return;
  }
  // The loaded advert is used up and the slot taken before any event fires, so a second call in
  // the same frame fails with ShowInProgress.
  interstitialReady_ = false;
  showing_ = AdShowing::Interstitial;
  const uint64_t show = ++showId_;
  later(0, [this] {
    interstitialOpened.raise();
    interstitialShowSucceeded.raise();
  });
  // With 3 seconds set, a show started at 0 s and closed by hand at 1 s leaves its timer queued;
  // if another show starts at 2 s, that timer fires at 3 s with the old id and leaves the new show
  // open.
  if (settings_.autoCloseSeconds > 0)
    later(settings_.autoCloseSeconds, [this, show] { finishShow(show); });
}

// ---- Rewarded videos.

void AdSdk::loadRewardedVideo(double delay) {
  // At most one load is in flight, and none starts while a video is waiting to be shown.
  if (rewardedLoading_ || rewardedAvailable_) return;
  rewardedLoading_ = true;
  auto answer = network_.answer(settings_.rewardedVideo);
  if (!answer) return;  // stays loading: never available
  const bool filled = answer->filled;
  // The outcome is already drawn here, before the wait: a reload after 5 s with a latency of 1.2 s
  // answers after 6.2 s, and script changes made meanwhile do not affect it.
  later(delay + answer->delay, [this, filled] {
    rewardedLoading_ = false;
    if (filled) {
      rewardedAvailable_ = true;
      rewardedVideoAvailabilityChanged.raise(true);
    } else {
      loadRewardedVideo(settings_.rewardedReloadSeconds);
    }
  });
}

void AdSdk::showRewardedVideo() {
  AdError error;
  if (!initialised_)
    error = notInitialised();
  else if (showing_ != AdShowing::None)
    error = {errors::ShowInProgress, "Show in progress"};
  else if (!rewardedAvailable_)
    error = {errors::NoAdToShow, "No rewarded video available"};
  // Code 0 means no check failed; the checks run in order, so a missing init() is reported ahead
  // of the other reasons.
  if (error.code != 0) {
    later(0, [this, error] { rewardedVideoShowFailed.raise(error); });
    return;
  }
  rewardedAvailable_ = false;
  showing_ = AdShowing::RewardedVideo;
  const uint64_t show = ++showId_;
  later(0, [this] {
    rewardedVideoAvailabilityChanged.raise(false);
    rewardedVideoOpened.raise();
    rewardedVideoStarted.raise();
  });
  if (settings_.autoCloseSeconds > 0)
    later(settings_.autoCloseSeconds, [this, show] { finishShow(show); });
}

// ---- Offer wall.

void AdSdk::showOfferWall() {
  if (!initialised_) {
    engine::Log::warning("Ad SDK: offer wall requested before initialisation");
    return;
  }
  // Unlike the other kinds, a refused offer wall raises no event.
  if (showing_ != AdShowing::None) return;
  showing_ = AdShowing::OfferWall;
  const uint64_t show = ++showId_;
  later(0, [this] { offerWallOpened.raise(); });
  if (settings_.autoCloseSeconds > 0)
    later(settings_.autoCloseSeconds, [this, show] { finishShow(show); });
}

// ---- Closing a shown advert.

void AdSdk::finishShow(uint64_t show) {
  // The id stays the same after a close, so it alone would not stop a second close of the same
  // show; the empty slot does.
  if (show != showId_ || showing_ == AdShowing::None) return;
  const AdShowing was = showing_;
  // Freed before the events, so a listener can start the next show from inside a closed event.
  showing_ = AdShowing::None;
  switch (was) {
    case AdShowing::Interstitial:
      interstitialClosed.raise();
      break;
    case AdShowing::RewardedVideo: {
      rewardedVideoEnded.raise();
      // Copied because listeners receive a reference and may change settings() while the event is
      // being raised.
      const Placement placement = settings_.rewardPlacement;
      rewardedVideoRewarded.raise(placement);
      rewardedVideoClosed.raise();
      loadRewardedVideo(settings_.rewardedReloadSeconds);
      break;
    }
    case AdShowing::OfferWall:
      offerWallClosed.raise();
      break;
    case AdShowing::None:
      break;
  }
}

void AdSdk::closeShownAd() {
  if (showing_ == AdShowing::None) return;
  // Taken now, so a close that fires after this show has ended cannot end the one after it.
  const uint64_t show = showId_;
  later(0, [this, show] { finishShow(show); });
}

void AdSdk::clickShownAd() {
  if (showing_ == AdShowing::Interstitial) later(0, [this] { interstitialClicked.raise(); });
}

void AdSdk::clickBanner() {
  if (!view().bannerVisible) return;
  later(0, [this] {
    bannerClicked.raise();
    bannerScreenPresented.raise();
    bannerLeftApplication.raise();
    bannerScreenDismissed.raise();
  });
}

// ---- Banners.

void AdSdk::loadBanner(BannerSize size, BannerPosition position) {
  ++bannerLoads_;
  if (!initialised_) {
    later(0, [this] { bannerLoadFailed.raise(notInitialised()); });
    return;
  }
  // A banner replacing a hidden one stays hidden until displayBanner(); with no banner before it,
  // it starts unhidden.
  const bool hidden = banner_.exists && banner_.hidden;
  banner_ = Banner{true, false, hidden, size, position};
  const uint64_t id = ++bannerId_;
  auto answer = network_.answer(settings_.banner);
  // The unanswered banner still exists but is not loaded, so holdsBanner() stays true while view()
  // shows nothing.
  if (!answer) return;
  const bool filled = answer->filled;
  later(answer->delay, [this, id, filled] {
    if (id != bannerId_) return;  // destroyed or replaced meanwhile
    if (filled) {
      banner_.loaded = true;
      bannerLoaded.raise();
    } else {
      // Dropped before the event, so a listener can call loadBanner() from it without its new
      // banner being wiped.
      banner_ = Banner{};
      bannerLoadFailed.raise(noFill());
    }
  });
}

void AdSdk::displayBanner() {
  if (banner_.exists) banner_.hidden = false;
}

void AdSdk::hideBanner() {
  if (banner_.exists) banner_.hidden = true;
}

void AdSdk::destroyBanner() {
  banner_ = Banner{};
  ++bannerId_;
}

AdSdk::View AdSdk::view() const {
  View v;
  v.showing = showing_;
  v.bannerVisible = banner_.exists && banner_.loaded && !banner_.hidden;
  v.bannerSize = banner_.size;
  v.bannerPosition = banner_.position;
  return v;
}

void AdSdk::beginFrame() {
  if (deliveries_.empty()) return;
  // Only what was queued before this frame fires now; answers queued by listeners wait for the
  // next frame, so a listener that reloads at once cannot spin here.
  const uint64_t lastSeq = nextSeq_;
  const double t = now();
  // Due entries leave the queue before any of them fires, because listeners may call later() and
  // grow deliveries_, which would break a loop over it.
  std::vector<Delivery> due;
  std::erase_if(deliveries_, [&](Delivery& d) {
    if (d.seq >= lastSeq || d.due > t) return false;
    due.push_back(std::move(d));
    return true;
  });
  std::sort(due.begin(), due.end(), [](const Delivery& a, const Delivery& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (Delivery& d : due) d.fire();
}

}  // namespace ads
