/*
 * Checks that a ChildTask plays another task by its registered name, fails on an unknown name,
 * enforces that task's time limit and clears an advert before ticking it. Two counting tasks enter
 * the registry during static initialisation, ahead of the tests. Each test then steps bot, child
 * and engine by hand, so ticks and game time can be predicted.
 */
#include "game/bot/ChildTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "kits/ads/AdOverlay.h"
#include "kits/ads/AdSdk.h"
#include "tests/game/bot/BotTestScene.h"

namespace {

// Succeeds on its `frames`-th tick; allowed `limit` seconds of game time.
class CountingTask : public bot::BotTask {
 public:
  CountingTask(int frames, double limit) : frames_(frames), limit_(limit) {}
  double timeLimit() const override { return limit_; }
  bot::BotStatus begin(bot::Bot&) override { return bot::BotStatus::running(); }
  bot::BotStatus tick(bot::Bot&) override {
    if (++ticks_ >= frames_) return bot::BotStatus::succeeded("counted " + std::to_string(ticks_));
    return bot::BotStatus::running();
  }
  // Ends up in the time-out reason, where the time limit test looks for the "at ".
  std::string progress(bot::Bot&) const override { return "at " + std::to_string(ticks_); }

 private:
  int frames_, ticks_ = 0;
  double limit_;
};

// The bool exists only so that its initialiser runs the registrations. At 60 frames a second ten
// ticks fit easily into 60 s, while 1000 ticks need over 16 s and cannot finish within 1 s.
const bool registered = [] {
  auto& r = bot::BotTaskRegistry::instance();
  r.add("test:count-ten", "",
        [](const bot::BotTaskArgs&) { return std::make_unique<CountingTask>(10, 60.0); });
  r.add("test:too-slow", "",
        [](const bot::BotTaskArgs&) { return std::make_unique<CountingTask>(1000, 1.0); });
  return true;
}();

class ChildTaskTest : public ::testing::Test {
 protected:
  ChildTaskTest() { engine.addService<engine::InputSystem>(); }

  // Returns the last status, which is still running if the frames run out first.
  bot::BotStatus play(bot::ChildTask& child, int frames) {
    bot::BotStatus s = child.begin(bot);
    for (int i = 0; i < frames && !s.done(); ++i) {
      bot.beginFrame();
      s = child.tick(bot);
      // No step follows the tick that finishes, so ten ticks take nine frames of game time.
      if (!s.done()) engine.step(bottest::kFrame);
    }
    return s;
  }

  // Declared before bot, which is built from it, so it is constructed first and destroyed last.
  engine::Engine engine;
  bot::Bot bot{engine};
};

TEST_F(ChildTaskTest, PlaysTheTaskRegisteredUnderItsName) {
  bot::ChildTask child("test:count-ten");
  EXPECT_FALSE(child.missing());
  const bot::BotStatus s = play(child, 100);
  EXPECT_EQ(s.state, bot::BotStatus::State::Succeeded);
  EXPECT_EQ(s.reason, "counted 10");
  EXPECT_NEAR(child.seconds(bot), 9 * bottest::kFrame, 1e-6);
}

TEST_F(ChildTaskTest, ANameNobodyRegisteredIsMissingAndFailsAtOnce) {
  bot::ChildTask child("mission:99");
  EXPECT_TRUE(child.missing());
  const bot::BotStatus s = child.begin(bot);
  EXPECT_EQ(s.state, bot::BotStatus::State::Failed);
  EXPECT_EQ(s.reason, "no bot task named \"mission:99\"");
  // Ticking after the failed begin must report failure again, so a parent that goes on ticking is
  // not left waiting.
  EXPECT_EQ(child.tick(bot).state, bot::BotStatus::State::Failed);
}

TEST_F(ChildTaskTest, AChildIsHeldToItsOwnTimeLimit) {
  bot::ChildTask child("test:too-slow");
  // The limit should end this after about 60 frames; without it, the 1000 frames would be just
  // enough for the task to succeed.
  const bot::BotStatus s = play(child, 1000);
  EXPECT_EQ(s.state, bot::BotStatus::State::Failed);
  // rfind from position 0 tests for a prefix, leaving out the tick count, which depends on the
  // frame where the limit falls.
  EXPECT_EQ(s.reason.rfind("test:too-slow: out of time after 1 s: at ", 0), 0u) << s.reason;
  EXPECT_NEAR(child.seconds(bot), 1.0, 2 * bottest::kFrame);
}

// A player closes an interstitial that comes up over the game before going on; the child
// does not act (and so cannot tap the advert) until it is gone.
TEST_F(ChildTaskTest, AnAdvertOverTheGameIsClosedBeforeTheChildActsAgain) {
  engine.addService<engine::EventSystem>();
  ads::AdSdk& sdk = ads::AdSdk::current();
  // Equal bounds fix the load delay at 0.1 s, well inside the 20 frames (a third of a second) run
  // below.
  sdk.settings().interstitial.latencyMin = sdk.settings().interstitial.latencyMax = 0.1f;
  sdk.settings().autoCloseSeconds = 0;  // only its close button ends it
  ASSERT_TRUE(sdk.init("test-key"));
  engine::GameObject::create("Ads")->addComponent<ads::AdOverlay>();
  sdk.loadInterstitial();
  engine.run(20, bottest::kFrame);
  ASSERT_TRUE(sdk.isInterstitialReady());
  sdk.showInterstitial();
  engine.run(2, bottest::kFrame);
  ASSERT_TRUE(bot.advertShown());

  bot::ChildTask child("test:count-ten");
  ASSERT_FALSE(child.begin(bot).done());
  int framesUnderTheAdvert = 0;
  // The loop relies on a default status not counting as done. It is written out instead of using
  // play() so that the frames under the advert can be counted.
  bot::BotStatus s;
  for (int i = 0; i < 100 && !s.done(); ++i) {
    // Sampled before the tick, so the frame in which the closing tap is made still counts.
    if (bot.advertShown()) ++framesUnderTheAdvert;
    bot.beginFrame();
    s = child.tick(bot);
    engine.step(bottest::kFrame);
  }
  EXPECT_FALSE(bot.advertShown());
  EXPECT_EQ(child.advertsClosed(), 1);
  EXPECT_GE(framesUnderTheAdvert, 1);
  EXPECT_LE(framesUnderTheAdvert, 3) << "one tap closes it";
  // The child's ten ticks all came after the advert: none was spent under it.
  EXPECT_EQ(s.state, bot::BotStatus::State::Succeeded);
  EXPECT_EQ(s.reason, "counted 10");
}

}  // namespace
