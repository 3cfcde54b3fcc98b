/*
 * Drives the AdsManager component against the AdSdk service in simulated time and checks the SDK's
 * counters, view state and event subscriptions. The fixture starts in an empty splash scene with
 * fixed advert latency; makeManager() adds the component and seconds() steps the engine through
 * its waits, retries and callbacks. Request counts depend on elapsed time, so the order and length
 * of the waits in a test matter. The last tests leave the fixture to check type registration and
 * that AdsManager::Instance and its subscriptions belong to one engine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "game/ads/AdsManager.h"

using ads::AdSdk;
using ads::LoadOutcome;

namespace {

// Fifty frames a second. Waits and answers land on whole frames, so the timing checks leave a few
// frames of slack.
constexpr float kFrame = 0.02f;

// Empty scenes named after their build entry.
class EmptySceneBuilder : public engine::SceneBuilder {
 public:
  // Succeeds for any path without reading a file, and leaves the progress and error arguments
  // untouched, so a scene change needs no content on disk.
  std::unique_ptr<engine::PreparedScene> prepare(const std::string&, std::atomic<float>&,
                                                 std::string&) override {
    return std::make_unique<engine::PreparedScene>();
  }
  void build(engine::Scene&, engine::PreparedScene&) override {}
};

class AdsManagerFixture : public ::testing::Test {
 protected:
  // Clears any key set in the shell, so a test gets the key it passes to makeManager() unless it
  // sets the variable itself.
  AdsManagerFixture() : sdk(engine.service<AdSdk>()) {
    ::unsetenv("SKYWAY_ADS_APP_KEY");
    engine.sceneManager().setBuildList({{0, "Splash"}, {1, "MainMenuOlvy"}, {2, "gameplay"}});
    engine.sceneManager().setBuilder(std::make_shared<EmptySceneBuilder>());
    // Tests begin in build index 0, the scene from which the manager hands over to index 1.
    engine.sceneManager().loadSceneImmediately(0);
    for (ads::AdUnitSettings* u :
         {&sdk.settings().interstitial, &sdk.settings().banner, &sdk.settings().rewardedVideo}) {
      // Equal bounds leave no random spread: a load requested at 1.0 s is answered at about 1.2 s.
      // The 0.3 s waits and the 1.5 s starting points below rely on this.
      u->latencyMin = u->latencyMax = 0.2f;
    }
  }

  // The batch lasts until the function returns, after the last field is written. The returned
  // pointer does not own the component: with survive false it dangles once the splash scene is
  // gone.
  AdsManager* makeManager(bool survive = true, std::string key = "test-key") {
    engine::GameObject* g = engine::GameObject::create("AdsManager");
    engine::Engine::LifecycleBatch batch(engine);  // fields set before awake, as a scene file does
    auto* m = g->addComponent<AdsManager>();
    m->AppKey = std::move(key);
    m->surviveSceneLoads = survive;
    return m;
  }
  // Turns a duration into whole frames, adding a half so that the division rounds instead of
  // truncating: 0.9 s is 45 frames, 0.2 s is 10.
  void seconds(double s) { engine.run(static_cast<int>(s / kFrame + 0.5), kFrame); }

  // Must stay declared before sdk: members are constructed in declaration order, and sdk is
  // initialised by a call on the engine.
  engine::Engine engine;
  AdSdk& sdk;
};

TEST_F(AdsManagerFixture, StartInitialisesThenRequestsInterstitialAndBannerAfterOneSecond) {
  makeManager();
  engine.step(kFrame);
  EXPECT_TRUE(sdk.initialised());
  EXPECT_EQ(AdsManager::Instance->gameObject().name(), "AdsManager");
  // With the step above this reaches 0.92 s, just short of the first request. The next wait ends
  // at 1.12 s, after the request, and the one after that at 1.42 s, after the answer due near 1.2
  // s.
  seconds(0.9);
  EXPECT_EQ(sdk.interstitialLoadRequests(), 0);
  EXPECT_EQ(sdk.bannerLoadRequests(), 0);
  seconds(0.2);
  EXPECT_EQ(sdk.interstitialLoadRequests(), 1);
  EXPECT_EQ(sdk.bannerLoadRequests(), 1);
  seconds(0.3);
  // The bottom banner was asked to display before it loaded, so it shows once loaded.
  EXPECT_TRUE(sdk.view().bannerVisible);
  EXPECT_EQ(sdk.view().bannerPosition, ads::BannerPosition::Bottom);
  EXPECT_EQ(sdk.view().bannerSize, ads::BannerSize::Banner);
  EXPECT_TRUE(AdsManager::Instance->isBannerLoaded);
}

TEST_F(AdsManagerFixture, FailingNetworkReRequestsEverySecond) {
  sdk.settings().interstitial.fillRate = 0;
  std::vector<double> failures;
  sdk.interstitialLoadFailed.subscribe(
      [&](const ads::AdError&) { failures.push_back(engine::Time::unscaledTime()); });
  makeManager();
  // Failures near 1.2, 2.4, 3.6 s and so on give about 16 in this time; the check for 15 allows
  // for drift by whole frames.
  seconds(20.05);
  // First request at 1 s, answered 0.2 s later; each failure asks again 1 s later, so one
  // failure every 1.2 s (give or take the frames in which answers and waits land).
  ASSERT_GE(failures.size(), 15u);
  EXPECT_NEAR(failures.front(), 1.2, 3 * kFrame);
  for (size_t i = 1; i < failures.size(); ++i)
    EXPECT_NEAR(failures[i] - failures[i - 1], 1.2, 3 * kFrame) << i;
  // The run may stop between a request and its answer, so one may be open. More than one would
  // mean that retry loops overlap.
  const int unanswered = sdk.interstitialLoadRequests() - static_cast<int>(failures.size());
  EXPECT_TRUE(unanswered == 0 || unanswered == 1) << unanswered;
  EXPECT_FALSE(sdk.isInterstitialReady());
}

TEST_F(AdsManagerFixture, RetriesStopOnceAnInterstitialLoads) {
  sdk.settings().interstitial.script = {LoadOutcome::NoFill, LoadOutcome::NoFill,
                                        LoadOutcome::Fill};
  makeManager();
  // Long enough for about 25 requests at one every 1.2 s, so a count of 3 shows that the loop
  // ended with the fill.
  seconds(30);
  EXPECT_EQ(sdk.interstitialLoadRequests(), 3);
  EXPECT_TRUE(sdk.isInterstitialReady());
}

TEST_F(AdsManagerFixture, ShowAndCloseEachRequestAnotherInterstitial) {
  makeManager();
  seconds(1.5);
  ASSERT_TRUE(sdk.isInterstitialReady());
  ASSERT_EQ(sdk.interstitialLoadRequests(), 1);
  AdsManager::Instance->ShowInterstitial(true);
  seconds(1.1);  // show succeeded, one more request 1 s later
  EXPECT_EQ(sdk.interstitialLoadRequests(), 2);
  // The advert closes autoCloseSeconds after it was shown and the next request follows 1 s later.
  // Since the show, 1.1 s plus autoCloseSeconds have passed, which leaves 0.1 s to spare.
  seconds(sdk.settings().autoCloseSeconds);  // closed, and another
  EXPECT_EQ(sdk.interstitialLoadRequests(), 3);
}

TEST_F(AdsManagerFixture, InterstitialWithNothingLoadedGoesToTheSdk) {
  // The load is never answered, so there is neither an advert to show nor a load failure that
  // could start a retry and disturb the count.
  sdk.settings().interstitial.script = {LoadOutcome::Never};
  int showFailures = 0;
  sdk.interstitialShowFailed.subscribe([&](const ads::AdError& e) {
    EXPECT_EQ(e.code, ads::errors::NoAdToShow);
    ++showFailures;
  });
  makeManager();
  seconds(2);
  AdsManager::Instance->ShowInterstitial(false);
  engine.step(kFrame);
  EXPECT_EQ(showFailures, 1);
  // A show failure is not a reason to ask again.
  seconds(3);
  EXPECT_EQ(sdk.interstitialLoadRequests(), 1);
}

TEST_F(AdsManagerFixture, SecondRewardedRequestReplacesTheFirstCallback) {
  makeManager();
  seconds(0.5);
  ASSERT_TRUE(AdsManager::Instance->HasRewardedVideo());
  int first = 0, second = 0;
  AdsManager::Instance->ShowRewardedAd([&] { ++first; });
  // Adds to the total instead of setting it, so a callback paid twice would show as 400.
  AdsManager::Instance->ShowRewardedAd([&] { second += 200; });
  seconds(sdk.settings().autoCloseSeconds + 0.5);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 200);  // paid once, not once per request
  // The handler is gone after the reward: a later reward without a request pays nothing.
  seconds(10);
  ASSERT_TRUE(sdk.isRewardedVideoAvailable());
  // Goes straight to the SDK, past ShowRewardedAd(), so no callback is registered for this reward.
  sdk.showRewardedVideo();
  seconds(sdk.settings().autoCloseSeconds + 0.5);
  EXPECT_EQ(second, 200);
}

TEST_F(AdsManagerFixture, RewardedRequestFromInsideTheRewardKeepsItsSubscriptionAndCallback) {
  makeManager();
  seconds(0.5);
  ASSERT_TRUE(AdsManager::Instance->HasRewardedVideo());
  int first = 0, second = 0;
  AdsManager::Instance->ShowRewardedAd([&] {
    first += 200;
    // Runs while the first reward is still being delivered. The manager must finish with the old
    // handler without removing the subscription or callback that this call has just set up.
    AdsManager::Instance->ShowRewardedAd([&] { second += 250; });  // "watch another"
  });
  seconds(sdk.settings().autoCloseSeconds + 0.5);
  EXPECT_EQ(first, 200);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(sdk.rewardedVideoRewarded.size(), 1u);  // the new request's handler survived
  // The nested request met no video ready; the next one watched pays the new callback once.
  seconds(10);
  ASSERT_TRUE(sdk.isRewardedVideoAvailable());
  sdk.showRewardedVideo();
  seconds(sdk.settings().autoCloseSeconds + 0.5);
  EXPECT_EQ(first, 200);
  EXPECT_EQ(second, 250);
  // The second reward used up the nested request, so its handler has to be gone as well.
  EXPECT_FALSE(sdk.rewardedVideoRewarded.hasSubscribers());
}

// Set when the first reward callback's captures are destroyed.
bool rewardCapturesGone = false;
// Both flags live outside the closure, so the callback can still read and write them even if its
// own captures have been destroyed.
bool rewardCapturesGoneWhileRunning = false;
// Held through a shared_ptr, so the destructor runs only when the last copy of the closure that
// captured it is gone.
struct CaptureWatch {
  ~CaptureWatch() { rewardCapturesGone = true; }
};

TEST_F(AdsManagerFixture, RewardCallbackIsNotReplacedWhileItRuns) {
  // The flags outlive a test, so a repeated run in the same process would otherwise start with old
  // values.
  rewardCapturesGone = rewardCapturesGoneWhileRunning = false;
  makeManager();
  seconds(0.5);
  ASSERT_TRUE(AdsManager::Instance->HasRewardedVideo());
  auto watch = std::make_shared<CaptureWatch>();
  AdsManager::Instance->ShowRewardedAd([watch] {
    AdsManager::Instance->ShowRewardedAd([] {});
    // Replacing the callback that is running would have destroyed this closure (and `watch`).
    rewardCapturesGoneWhileRunning = rewardCapturesGone;
  });
  // Drops the test's own reference; from here on only the stored callback keeps the watch alive.
  watch.reset();
  seconds(sdk.settings().autoCloseSeconds + 0.5);
  EXPECT_FALSE(rewardCapturesGoneWhileRunning);
  EXPECT_TRUE(rewardCapturesGone);  // released once it had run and was replaced
}

TEST_F(AdsManagerFixture, RewardThatNeverComesPaysNothing) {
  sdk.settings().rewardedVideo.script = {LoadOutcome::Never};
  makeManager();
  seconds(2);
  EXPECT_FALSE(AdsManager::Instance->HasRewardedVideo());
  int paid = 0;
  AdsManager::Instance->ShowRewardedAd([&] { paid += 200; });
  seconds(10);
  EXPECT_EQ(paid, 0);
}

TEST_F(AdsManagerFixture, LoadedBannerMakesShowBottomBannerDoNothing) {
  makeManager();
  seconds(1.5);
  ASSERT_TRUE(AdsManager::Instance->isBannerLoaded);
  // Hiding does not count as unloading: ShowBottomBanner() still finds a loaded banner and leaves
  // it hidden, and ShowBanner() is what brings it back.
  AdsManager::Instance->HideBanners();
  AdsManager::Instance->ShowBottomBanner();
  EXPECT_FALSE(sdk.view().bannerVisible);
  AdsManager::Instance->ShowBanner();
  EXPECT_TRUE(sdk.view().bannerVisible);
}

TEST_F(AdsManagerFixture, BannerLoadsReplaceTheCurrentBanner) {
  makeManager();
  seconds(1.5);
  struct Case {
    void (AdsManager::*load)();
    ads::BannerSize size;
    ads::BannerPosition position;
  };
  const Case cases[] = {
      {&AdsManager::LoadTopBanner, ads::BannerSize::Smart, ads::BannerPosition::Top},
      {&AdsManager::LoadBottomBanner, ads::BannerSize::Smart, ads::BannerPosition::Bottom},
      {&AdsManager::LoadMRectBanner, ads::BannerSize::MediumRectangle, ads::BannerPosition::Bottom},
  };
  // Each pass starts with the banner of the pass before on screen, the first with the one loaded
  // at start, so the check right after the load call really tests its removal.
  for (const Case& c : cases) {
    (AdsManager::Instance.get()->*c.load)();
    EXPECT_FALSE(sdk.view().bannerVisible);  // the old one is gone at once
    seconds(0.3);
    EXPECT_TRUE(sdk.view().bannerVisible);
    EXPECT_EQ(sdk.view().bannerSize, c.size);
    EXPECT_EQ(sdk.view().bannerPosition, c.position);
  }
}

TEST_F(AdsManagerFixture, TopBannerUsesTheAgentOrElseTheSdkBanner) {
  makeManager();
  seconds(1.5);
  AdsManager::Instance->HideBanners();
  AdsManager::Instance->ShowTopBanner();  // no agent: the SDK's banner
  EXPECT_TRUE(sdk.view().bannerVisible);
  EXPECT_EQ(sdk.view().bannerPosition, ads::BannerPosition::Bottom);
  // The agent carries its own size and position, so the position changing from Bottom to Top tells
  // its banner from the SDK's.
  AdsManager::Instance->TopBannerAgent =
      std::make_shared<ads::BannerAgent>(sdk, ads::BannerSize::Smart, ads::BannerPosition::Top);
  AdsManager::Instance->ShowTopBanner();
  seconds(0.3);
  EXPECT_TRUE(sdk.view().bannerVisible);
  EXPECT_EQ(sdk.view().bannerPosition, ads::BannerPosition::Top);
}

TEST_F(AdsManagerFixture, SplashHandsOverToBuildIndexOneAfterFiveSeconds) {
  makeManager();
  seconds(4.9);
  EXPECT_EQ(engine.activeScene().buildIndex(), 0);
  seconds(0.2);
  EXPECT_EQ(engine.activeScene().buildIndex(), 1);
  EXPECT_EQ(engine.activeScene().name(), "MainMenuOlvy");
  // The manager came along and keeps the interstitial loop going in the menu.
  ASSERT_TRUE(AdsManager::Instance);
  // Counted before the show, because showing and closing the advert are what lead to new requests
  // after the scene change.
  const int before = sdk.interstitialLoadRequests();
  AdsManager::Instance->ShowInterstitial(false);
  seconds(5);
  EXPECT_GT(sdk.interstitialLoadRequests(), before);
  // It hands over once only.
  seconds(10);
  EXPECT_EQ(engine.activeScene().buildIndex(), 1);
}

TEST_F(AdsManagerFixture, ManagerLeftInTheSplashSceneIsGoneAfterTheHandOver) {
  sdk.settings().interstitial.fillRate = 0;
  makeManager(/*survive=*/false);
  seconds(5.1);
  EXPECT_EQ(engine.activeScene().buildIndex(), 1);
  EXPECT_FALSE(AdsManager::Instance);
  // Its retries end with it, and nothing calls into the destroyed manager.
  const int requests = sdk.interstitialLoadRequests();
  // Covers about four retry periods of 1.2 s, so a loop that outlived its manager would raise the
  // count.
  seconds(5);
  EXPECT_EQ(sdk.interstitialLoadRequests(), requests);
  EXPECT_FALSE(sdk.interstitialLoadFailed.hasSubscribers());
}

TEST_F(AdsManagerFixture, SecondManagerDestroysItself) {
  AdsManager* first = makeManager();
  engine.step(kFrame);
  engine::GameObject* dupObject = engine::GameObject::create("Duplicate");
  // A Ref turns false when its object is destroyed; the raw pointer would dangle and could not be
  // tested.
  engine::Ref<engine::GameObject> dup(dupObject);
  dupObject->addComponent<AdsManager>()->AppKey = "test-key";
  engine.step(kFrame);
  EXPECT_FALSE(dup);
  EXPECT_EQ(AdsManager::Instance.get(), first);
  // Only the first manager reacts to failures: one request per failure, not two.
  sdk.settings().interstitial.fillRate = 0;
  seconds(4);  // requests near 1.0, 2.2 and 3.5 s
  EXPECT_EQ(sdk.interstitialLoadRequests(), 3);
}

TEST_F(AdsManagerFixture, DisabledManagerStopsListening) {
  sdk.settings().interstitial.fillRate = 0;
  AdsManager* m = makeManager();
  // Stops between the request at 1.0 s and its answer at 1.2 s. The failure then arrives with
  // nobody listening, so no retry follows and the count stays at 1.
  seconds(1.1);
  m->setEnabled(false);
  EXPECT_FALSE(sdk.interstitialLoadFailed.hasSubscribers());
  EXPECT_FALSE(sdk.bannerLoaded.hasSubscribers());
  EXPECT_FALSE(sdk.rewardedVideoShowFailed.hasSubscribers());
  seconds(4);
  EXPECT_EQ(sdk.interstitialLoadRequests(), 1);
  m->setEnabled(true);
  // Enabling again subscribes exactly once; a size of 2 would mean that each event is handled
  // twice.
  EXPECT_EQ(sdk.interstitialLoadFailed.size(), 1u);
  EXPECT_EQ(sdk.rewardedVideoAvailabilityChanged.size(), 1u);
}

TEST_F(AdsManagerFixture, ShowADRemovesTheLoaderAfterTwoRealSeconds) {
  AdsManager* m = makeManager();
  engine::Ref<engine::GameObject> loader(engine::GameObject::create("Loader"));
  m->LoaderObj = loader.get();
  seconds(1.5);
  // Called by its registered name, and only after 1.5 s, when an interstitial is ready to show.
  m->callMethod("ShowAD");
  engine::Time::setTimeScale(0);  // paused game: the wait is in real time
  seconds(1.9);
  EXPECT_TRUE(loader);
  EXPECT_EQ(sdk.view().showing, ads::AdShowing::Interstitial);
  seconds(0.2);
  EXPECT_FALSE(loader);
}

// The environment belongs to the whole process, so the variable is removed again at the end to
// keep it from later tests.
TEST_F(AdsManagerFixture, KeyFromTheEnvironmentOverridesTheScene) {
  ::setenv("SKYWAY_ADS_APP_KEY", "from-env", 1);
  makeManager(true, "");
  engine.step(kFrame);
  EXPECT_TRUE(sdk.initialised());
  ::unsetenv("SKYWAY_ADS_APP_KEY");
}

TEST_F(AdsManagerFixture, WithoutAnyKeyAdvertsStayOffAndTheRetryLoopRuns) {
  // Created before the manager, so that it catches what is logged during start.
  engine::LogCapture log;
  makeManager(true, "");
  seconds(3.5);
  EXPECT_FALSE(sdk.initialised());
  EXPECT_TRUE(log.contains("no application key"));
  // Requests come near 1.0 s and 2.2 s, so at least two fit into 3.5 s.
  EXPECT_GE(sdk.interstitialLoadRequests(), 2);  // failures are retried like any other
}

TEST(AdsManagerRegistration, FieldsAndOperationsAreRegistered) {
  const engine::TypeInfo* info = engine::TypeRegistry::instance().find("AdsManager");
  ASSERT_NE(info, nullptr);
  // These operations are looked up by string, as callMethod("ShowAD") does above, so renaming one
  // in the class alone would not fail to compile.
  for (const char* op : {"ShowInterstitial", "ShowBottomBanner", "ShowBanner", "ShowMRectBanner",
                         "ShowTopBanner", "LoadTopBanner", "LoadBottomBanner", "LoadMRectBanner",
                         "HideBanners", "LoadInterStitials", "ShowOfferWall", "ShowAD", "Delay"})
    EXPECT_NE(info->findMethod(op), nullptr) << op;
  AdsManager m;
  engine::FieldList fields;
  m.describe(fields);
  EXPECT_NE(fields.find("AppKey"), nullptr);
  EXPECT_NE(fields.find("LoaderObj"), nullptr);
  EXPECT_NE(fields.find("surviveSceneLoads"), nullptr);
}

// Each engine has its own manager, and each manager talks to its own engine's SDK.
TEST(AdsManagerPerEngine, TwoEnginesKeepTheirOwnManagerAndSdkEvents) {
  ::unsetenv("SKYWAY_ADS_APP_KEY");
  // Creates the object through the given engine's own scene, so it lands in the right engine even
  // when another one exists.
  auto spawn = [](engine::Engine& e) {
    e.addService<AdSdk>();
    return e.activeScene().createObject("AdsManager")->addComponent<AdsManager>([](AdsManager& m) {
      m.AppKey = "test-key";
    });
  };
  engine::Engine a;
  AdsManager* inA = spawn(a);
  engine::Engine b;
  AdsManager* inB = spawn(b);
  a.step(kFrame);
  b.step(kFrame);
  EXPECT_EQ(AdsManager::Instance.get(a), inA);
  EXPECT_EQ(AdsManager::Instance.get(b), inB);  // not a duplicate of a's
  // Without an argument, get() answers for b, the engine created and stepped last.
  EXPECT_EQ(AdsManager::Instance.get(), inB);
  EXPECT_TRUE(a.service<AdSdk>().initialised());
  EXPECT_TRUE(b.service<AdSdk>().initialised());
  // One subscriber on each side: had both managers attached to the same SDK, the sizes would be 2
  // and 0.
  EXPECT_EQ(a.service<AdSdk>().interstitialClosed.size(), 1u);
  EXPECT_EQ(b.service<AdSdk>().interstitialClosed.size(), 1u);
  EXPECT_TRUE(a.missingServices().empty());
  EXPECT_TRUE(b.missingServices().empty());
}

TEST(AdsManagerPerEngine, NewEngineAfterOneWithAManagerHasNone) {
  {
    // The inner scope destroys this engine, and its manager with it, before the next one is
    // created.
    engine::Engine e;
    e.addService<AdSdk>();
    e.activeScene().createObject("AdsManager")->addComponent<AdsManager>();
    // Shows that an instance did exist; without this the check after the scope would prove
    // nothing.
    ASSERT_TRUE(AdsManager::Instance);
  }
  engine::Engine next;
  EXPECT_FALSE(AdsManager::Instance);
  EXPECT_FALSE(next.addService<AdSdk>().interstitialClosed.hasSubscribers());
}

}  // namespace
