/*
 * Checks which events the advert SDK raises, in what order and when, next to the state it reports
 * at once through its view and its getters. The recorder turns events into entries in plain lists.
 * A fixture test makes SDK calls, advances the engine's clock by whole frames and compares those
 * lists with what it expects. Load latency is pinned to 0.5 s there, so the expected times can be
 * added up by hand. The determinism test instead builds a fresh engine and recorder for each seed
 * and compares the answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "kits/ads/AdSdk.h"
#include "kits/ads/BannerAgent.h"

using ads::AdSdk;
using ads::LoadOutcome;

namespace {

constexpr float kFrame = 0.02f;

// Records every event the SDK raises, with the unscaled time it arrived at.
class Recorder {
 public:
  // The handlers capture this, so a recorder must stay at its address once it has subscribed: do
  // not copy or move it.
  explicit Recorder(AdSdk& sdk) : sdk_(sdk) {
    on(sdk.interstitialReady, "interstitialReady");
    onError(sdk.interstitialLoadFailed, "interstitialLoadFailed");
    on(sdk.interstitialShowSucceeded, "interstitialShowSucceeded");
    onError(sdk.interstitialShowFailed, "interstitialShowFailed");
    on(sdk.interstitialClosed, "interstitialClosed");
    on(sdk.interstitialClicked, "interstitialClicked");
    on(sdk.interstitialOpened, "interstitialOpened");
    on(sdk.bannerLoaded, "bannerLoaded");
    onError(sdk.bannerLoadFailed, "bannerLoadFailed");
    on(sdk.bannerClicked, "bannerClicked");
    on(sdk.rewardedVideoOpened, "rewardedVideoOpened");
    on(sdk.rewardedVideoClosed, "rewardedVideoClosed");
    sdk.rewardedVideoAvailabilityChanged.subscribe(
        [this](bool a) { add(a ? "available" : "unavailable"); });
    on(sdk.rewardedVideoStarted, "rewardedVideoStarted");
    on(sdk.rewardedVideoEnded, "rewardedVideoEnded");
    onError(sdk.rewardedVideoShowFailed, "rewardedVideoShowFailed");
    // Placement and amount go into the name itself, so one string comparison checks the payout
    // too, as in "rewarded:Menu:250".
    sdk.rewardedVideoRewarded.subscribe([this](const ads::Placement& p) {
      add("rewarded:" + p.placementName + ":" + std::to_string(p.rewardAmount));
    });
    on(sdk.offerWallOpened, "offerWallOpened");
    on(sdk.offerWallClosed, "offerWallClosed");
  }
  std::vector<std::string> names;
  std::vector<double> times;
  // Only error events add a code, so an index here does not match the same index in names.
  std::vector<int> codes;

  int count(const std::string& name) const {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  // Gives the first arrival. An event that never came gives -1, which fails a comparison with any
  // real time.
  double timeOf(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return times[i];
    return -1;
  }

 private:
  // Names and times grow together and share an index. A test that clears names alone breaks that
  // pairing, so it should not call timeOf afterwards.
  void add(std::string name) {
    names.push_back(std::move(name));
    times.push_back(engine::Time::unscaledTime());
  }
  void on(engine::Event<>& e, const char* name) {
    e.subscribe([this, name] { add(name); });
  }
  void onError(engine::Event<const ads::AdError&>& e, const char* name) {
    e.subscribe([this, name](const ads::AdError& err) {
      codes.push_back(err.code);
      add(name);
    });
  }
  AdSdk& sdk_;
};

class AdSdkFixture : public ::testing::Test {
 protected:
  // The initialisers run in the order of the member declarations: the engine first, then the SDK
  // it provides, then the recorder that subscribes to that SDK. Reordering the members would use
  // one before it exists.
  AdSdkFixture() : sdk(engine.service<AdSdk>()), rec(sdk) {
    // Fixed latency so times can be checked exactly.
    for (ads::AdUnitSettings* u :
         {&sdk.settings().interstitial, &sdk.settings().banner, &sdk.settings().rewardedVideo}) {
      // Equal bounds leave no range to pick a latency from.
      u->latencyMin = u->latencyMax = 0.5f;
    }
  }
  // Adding 0.5 rounds to the nearest frame. For 0.4 s the quotient is about 20, and plain
  // truncation could make it 19 if the division fell slightly short.
  void seconds(double s) { engine.run(static_cast<int>(s / kFrame + 0.5), kFrame); }

  engine::Engine engine;
  AdSdk& sdk;
  Recorder rec;
};

TEST_F(AdSdkFixture, EventsNeverArriveInsideTheCall) {
  sdk.loadInterstitial();  // before init
  EXPECT_TRUE(rec.names.empty());
  // The failure is decided by the call but raised during the next step, which is why the list was
  // still empty above.
  engine.step(kFrame);
  EXPECT_EQ(rec.names, (std::vector<std::string>{"interstitialLoadFailed"}));
  EXPECT_EQ(rec.codes, (std::vector<int>{ads::errors::NotInitialised}));
}

TEST_F(AdSdkFixture, InitNeedsAKeyAndNeverLogsIt) {
  engine::LogCapture log;
  EXPECT_FALSE(sdk.init(""));
  EXPECT_FALSE(sdk.initialised());
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(sdk.init("k3y-that-must-stay-private"));
  EXPECT_TRUE(sdk.initialised());
  for (const auto& line : log.lines())
    EXPECT_EQ(line.text.find("k3y-that-must-stay-private"), std::string::npos) << line.text;
}

TEST_F(AdSdkFixture, FilledLoadAnswersAfterItsLatencyInUnscaledTime) {
  sdk.init("key");
  engine::Time::setTimeScale(0);  // adverts run on real time, also while the game is paused
  sdk.loadInterstitial();
  seconds(0.4);
  EXPECT_EQ(rec.count("interstitialReady"), 0);
  EXPECT_FALSE(sdk.isInterstitialReady());
  seconds(0.2);
  EXPECT_EQ(rec.count("interstitialReady"), 1);
  EXPECT_TRUE(sdk.isInterstitialReady());
  // Events arrive on a frame, so the time may be off by up to one frame; the small extra absorbs
  // floating-point error.
  EXPECT_NEAR(rec.timeOf("interstitialReady"), 0.5, kFrame + 1e-6);
}

TEST_F(AdSdkFixture, ScriptedOutcomesThenFillRate) {
  sdk.init("key");
  // The script supplies one outcome for each load, in order. The fourth load finds it used up and
  // falls back to the fill rate.
  sdk.settings().interstitial.script = {LoadOutcome::NoFill, LoadOutcome::Never, LoadOutcome::Fill};
  sdk.settings().interstitial.fillRate = 0;
  for (int i = 0; i < 4; ++i) {
    sdk.loadInterstitial();
    seconds(1);
  }
  // A long wait, so that an answer to the second load would show up if it were merely late.
  seconds(100);
  // NoFill fails, Never never answers, Fill fills, and then fill rate 0 fails.
  EXPECT_EQ(rec.count("interstitialLoadFailed"), 2);
  EXPECT_EQ(rec.count("interstitialReady"), 1);
  EXPECT_EQ(rec.codes, (std::vector<int>{ads::errors::NoFill, ads::errors::NoFill}));
  // The load that got no answer counts as a request too.
  EXPECT_EQ(sdk.interstitialLoadRequests(), 4);
}

TEST_F(AdSdkFixture, InterstitialShowLifecycle) {
  sdk.init("key");
  sdk.showInterstitial();  // nothing loaded
  engine.step(kFrame);
  EXPECT_EQ(rec.names, (std::vector<std::string>{"interstitialShowFailed"}));
  EXPECT_EQ(rec.codes.back(), ads::errors::NoAdToShow);

  sdk.loadInterstitial();
  seconds(1);
  // Drops the failure and the ready event from above, so that the list holds just this show.
  rec.names.clear();
  sdk.showInterstitial();
  EXPECT_EQ(sdk.view().showing, ads::AdShowing::Interstitial);
  EXPECT_FALSE(sdk.isInterstitialReady());  // used up by the show
  // Stops five frames before the auto-close. The 0.2 s step further down then crosses it.
  seconds(sdk.settings().autoCloseSeconds - 0.1);
  EXPECT_EQ(rec.names,
            (std::vector<std::string>{"interstitialOpened", "interstitialShowSucceeded"}));
  seconds(0.2);
  EXPECT_EQ(rec.names.back(), "interstitialClosed");
  EXPECT_EQ(sdk.view().showing, ads::AdShowing::None);
}

TEST_F(AdSdkFixture, CloseButtonEndsTheShowOnce) {
  sdk.init("key");
  sdk.loadInterstitial();
  seconds(1);
  sdk.showInterstitial();
  engine.step(kFrame);
  sdk.closeShownAd();
  engine.step(kFrame);
  EXPECT_EQ(sdk.view().showing, ads::AdShowing::None);
  seconds(5);  // the pending auto-close belongs to the finished show
  EXPECT_EQ(rec.count("interstitialClosed"), 1);
}

TEST_F(AdSdkFixture, RewardedVideoCyclePaysThePlacementThenReloads) {
  sdk.settings().rewardPlacement = {"Menu", "Cash", 250};
  sdk.settings().rewardedReloadSeconds = 2;
  EXPECT_FALSE(sdk.isRewardedVideoAvailable());
  // Nothing here asks for a rewarded load: init starts it. The settings are therefore filled in
  // before this call.
  sdk.init("key");
  seconds(0.6);
  ASSERT_TRUE(sdk.isRewardedVideoAvailable());
  rec.names.clear();
  sdk.showRewardedVideo();
  EXPECT_FALSE(sdk.isRewardedVideoAvailable());
  EXPECT_EQ(sdk.view().showing, ads::AdShowing::RewardedVideo);
  seconds(sdk.settings().autoCloseSeconds + 0.1);
  EXPECT_EQ(rec.names, (std::vector<std::string>{"unavailable", "rewardedVideoOpened",
                                                 "rewardedVideoStarted", "rewardedVideoEnded",
                                                 "rewarded:Menu:250", "rewardedVideoClosed"}));
  // The reload wait of 2 s, the latency of 0.5 s and a margin of 0.1 s.
  seconds(2.0 + 0.5 + 0.1);
  EXPECT_TRUE(sdk.isRewardedVideoAvailable());
  EXPECT_EQ(rec.names.back(), "available");
}

TEST_F(AdSdkFixture, RewardedVideoThatNeverLoadsCannotBeShown) {
  sdk.settings().rewardedVideo.script = {LoadOutcome::Never};
  sdk.init("key");
  seconds(30);
  EXPECT_FALSE(sdk.isRewardedVideoAvailable());
  sdk.showRewardedVideo();
  seconds(5);
  // Availability stayed false throughout, so no "unavailable" event comes before the failure.
  EXPECT_EQ(rec.names, (std::vector<std::string>{"rewardedVideoShowFailed"}));
  EXPECT_EQ(rec.codes.back(), ads::errors::NoAdToShow);
}

TEST_F(AdSdkFixture, RewardedVideoRetriesAfterNoFill) {
  sdk.settings().rewardedVideo.script = {LoadOutcome::NoFill, LoadOutcome::NoFill};
  sdk.settings().rewardedReloadSeconds = 5;
  sdk.init("key");
  // Each retry costs the 5 s wait plus 0.5 s latency: 0.5, then 6.0, then 11.5. The next 0.7 s
  // brings the clock to 11.6.
  seconds(10.9);  // loads answer at 0.5 and 6.0 (both empty), then 11.5
  EXPECT_FALSE(sdk.isRewardedVideoAvailable());
  seconds(0.7);
  EXPECT_TRUE(sdk.isRewardedVideoAvailable());
}

TEST_F(AdSdkFixture, BannerStatesForTheWindow) {
  sdk.init("key");
  sdk.loadBanner(ads::BannerSize::MediumRectangle, ads::BannerPosition::Top);
  EXPECT_FALSE(sdk.view().bannerVisible);  // still loading
  seconds(0.6);
  EXPECT_EQ(rec.count("bannerLoaded"), 1);
  auto v = sdk.view();
  EXPECT_TRUE(v.bannerVisible);
  EXPECT_EQ(v.bannerSize, ads::BannerSize::MediumRectangle);
  EXPECT_EQ(v.bannerPosition, ads::BannerPosition::Top);
  // Hiding keeps the loaded banner, so displaying it again needs no new load. Destroying it
  // discards the advert.
  sdk.hideBanner();
  EXPECT_FALSE(sdk.view().bannerVisible);
  sdk.displayBanner();
  EXPECT_TRUE(sdk.view().bannerVisible);
  sdk.destroyBanner();
  EXPECT_FALSE(sdk.view().bannerVisible);
  sdk.displayBanner();  // nothing to display
  EXPECT_FALSE(sdk.view().bannerVisible);
}

TEST_F(AdSdkFixture, DestroyedOrReplacedBannerDropsItsLateAnswer) {
  sdk.init("key");
  sdk.loadBanner(ads::BannerSize::Banner, ads::BannerPosition::Bottom);
  sdk.destroyBanner();
  seconds(1);
  EXPECT_EQ(rec.count("bannerLoaded"), 0);
  // The first load takes Fill and the second NoFill. A loaded count of zero therefore shows that
  // the replaced banner's good answer was dropped.
  sdk.settings().banner.script = {LoadOutcome::Fill, LoadOutcome::NoFill};
  sdk.loadBanner(ads::BannerSize::Banner, ads::BannerPosition::Bottom);
  sdk.loadBanner(ads::BannerSize::Smart, ads::BannerPosition::Top);  // replaces; this one fails
  seconds(1);
  EXPECT_EQ(rec.count("bannerLoaded"), 0);
  EXPECT_EQ(rec.count("bannerLoadFailed"), 1);
  EXPECT_FALSE(sdk.view().bannerVisible);
}

TEST_F(AdSdkFixture, BannerAgentLoadsItsOwnBannerOnce) {
  sdk.init("key");
  ads::BannerAgent top(sdk, ads::BannerSize::Smart, ads::BannerPosition::Top);
  // With no banner loaded yet, display requests one and it appears when the load answers. The
  // second display reuses it, which keeps the request count at 1.
  top.display();
  seconds(0.6);
  ASSERT_TRUE(sdk.view().bannerVisible);
  EXPECT_EQ(sdk.view().bannerPosition, ads::BannerPosition::Top);
  sdk.hideBanner();
  top.display();
  EXPECT_TRUE(sdk.view().bannerVisible);
  EXPECT_EQ(sdk.bannerLoadRequests(), 1);
}

TEST_F(AdSdkFixture, OfferWallOpensAndCloses) {
  sdk.showOfferWall();  // before init: ignored
  EXPECT_EQ(sdk.view().showing, ads::AdShowing::None);
  sdk.init("key");
  sdk.showOfferWall();
  EXPECT_EQ(sdk.view().showing, ads::AdShowing::OfferWall);
  seconds(sdk.settings().autoCloseSeconds + 0.1);
  EXPECT_EQ(rec.count("offerWallOpened"), 1);
  EXPECT_EQ(rec.count("offerWallClosed"), 1);
  EXPECT_EQ(sdk.view().showing, ads::AdShowing::None);
}

TEST_F(AdSdkFixture, ListenerThatReloadsAtOnceDoesNotSpin) {
  sdk.init("key");
  sdk.settings().interstitial.fillRate = 0;
  // With no latency and no fill, each failure makes the listener load again at once, so a request
  // could be answered as soon as it is made.
  sdk.settings().interstitial.latencyMin = sdk.settings().interstitial.latencyMax = 0;
  sdk.interstitialLoadFailed.subscribe([this](const ads::AdError&) { sdk.loadInterstitial(); });
  sdk.loadInterstitial();
  engine.run(10, kFrame);
  // One answer per frame, not an endless loop inside one frame.
  EXPECT_EQ(rec.count("interstitialLoadFailed"), 10);
}

// The sequence of fill decisions with a 50% fill rate, for an engine seed.
std::vector<std::string> fillSequence(uint64_t seed) {
  // Each call gets its own engine and SDK, so no random state carries over from an earlier
  // sequence.
  engine::Engine e(engine::EngineOptions{.seed = seed});
  AdSdk& sdk = e.service<AdSdk>();
  Recorder rec(sdk);
  sdk.init("key");
  sdk.settings().interstitial.fillRate = 0.5f;
  for (int i = 0; i < 24; ++i) {
    sdk.loadInterstitial();
    // Two seconds per load, so that one request is answered before the next is made.
    e.run(100, kFrame);
  }
  std::vector<std::string> out;
  for (auto& n : rec.names)
    if (n.starts_with("interstitial")) out.push_back(n);
  return out;
}

TEST(AdSdkDeterminism, SameSeedSameAnswers) {
  const auto a = fillSequence(7);
  EXPECT_EQ(a.size(), 24u);
  EXPECT_EQ(a, fillSequence(7));
  EXPECT_NE(a, fillSequence(8));
  // Roughly half filled: the fill rate is honoured.
  const auto filled = std::count(a.begin(), a.end(), "interstitialReady");
  // Of 24 loads, 5 to 19 may be filled: wide bounds around the expected 12.
  EXPECT_GT(filled, 4);
  EXPECT_LT(filled, 20);
}

}  // namespace
