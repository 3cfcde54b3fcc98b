/*
 * Runs an advert overlay on a real engine and checks that its objects switch on and off with the
 * state of the SDK. The fixture fixes the load latency at 0.1 s and initialises the SDK before it
 * creates the overlay. A test then loads an advert, steps past the latency, shows it and steps two
 * more frames before it looks at the overlay, since the overlay is read after a step and not
 * straight after the SDK call.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "kits/ads/AdOverlay.h"
#include "kits/ads/AdSdk.h"

namespace {

constexpr float kFrame = 0.02f;

class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ads::AdSdk& sdk = ads::AdSdk::current();
    sdk.settings().interstitial.latencyMin = sdk.settings().interstitial.latencyMax = 0.1f;
    sdk.settings().banner.latencyMin = sdk.settings().banner.latencyMax = 0.1f;
    sdk.settings().autoCloseSeconds = 0;  // only the close button ends the advert
    ASSERT_TRUE(sdk.init("test-key"));
    overlay = engine::GameObject::create("Ads")->addComponent<ads::AdOverlay>();
  }
  engine::Engine engine;
  ads::AdOverlay* overlay = nullptr;
};

TEST_F(Overlay, ShownAdvertCoversTheScreenUntilItsCloseButtonIsPressed) {
  ads::AdSdk& sdk = ads::AdSdk::current();
  engine.step(kFrame);
  EXPECT_FALSE(overlay->panel()->activeSelf());
  sdk.loadInterstitial();
  // Ten frames of 0.02 s make 0.2 s, twice the latency, so the load has answered by now.
  engine.run(10, kFrame);
  ASSERT_TRUE(sdk.isInterstitialReady());
  sdk.showInterstitial();
  engine.run(2, kFrame);
  EXPECT_TRUE(overlay->panel()->activeSelf());

  // The cross sits in the top-right corner of the 1280x720 screen (pixels from the bottom left).
  auto& events = engine.service<engine::EventSystem>();
  EXPECT_EQ(events.raycast({1220, 660}), overlay->closeButton());
  events.click({1220, 660});
  engine.run(2, kFrame);
  EXPECT_EQ(sdk.view().showing, ads::AdShowing::None);
  EXPECT_FALSE(overlay->panel()->activeSelf());
}

TEST_F(Overlay, BannerStripFollowsTheBannerPosition) {
  ads::AdSdk& sdk = ads::AdSdk::current();
  sdk.loadBanner(ads::BannerSize::Banner, ads::BannerPosition::Top);
  engine.run(10, kFrame);
  sdk.displayBanner();
  engine.run(2, kFrame);
  ASSERT_TRUE(sdk.view().bannerVisible);
  ASSERT_TRUE(overlay->banner()->activeSelf());
  auto* r = overlay->banner()->getComponent<engine::RectTransform>();
  // An anchorMin.y of 1 ties the strip to the top edge of its parent.
  EXPECT_FLOAT_EQ(r->anchorMin.y, 1.0f);
  EXPECT_FLOAT_EQ(r->sizeDelta.y, 50.0f);
  sdk.hideBanner();
  engine.run(2, kFrame);
  EXPECT_FALSE(overlay->banner()->activeSelf());
}

}  // namespace
