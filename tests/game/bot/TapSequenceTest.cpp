/*
 * Drives a tap sequence against a small live menu and checks when it taps, waits, repeats, answers
 * a dialog or gives up. A step names a button and a condition; a tap that lands runs the button's
 * listener, which logs the name and changes the menu, and the condition sees that change on a
 * later tick. Frames run in a fixed order: beginFrame, tick, then the engine step. The fixture's
 * clicks and said lists record what was tapped and reported.
 */
#include "game/bot/TapSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/Bot.h"
#include "tests/game/bot/BotTestScene.h"

namespace {

// A screen of a menu: "OpenBtn" shows "Panel", whose "CloseBtn" hides it again; "StubbornBtn"
// only works on its second tap; "Dialog" covers the whole screen until its "DialogNo" is tapped.
class TapSequenceTest : public ::testing::Test {
 protected:
  TapSequenceTest() {
    engine.addService<engine::InputSystem>();
    engine.addService<engine::EventSystem>();
    bot.setReporter([this](const std::string& line) { said.push_back(line); });
    canvas = engine::GameObject::create("Canvas");
    canvas->addComponent<engine::Canvas>();
    panel = node(*canvas, "Panel", {0, 200}, {400, 100});
    // Starts hidden, which also hides CloseBtn inside it: that button cannot be tapped until the
    // panel is shown.
    panel->setActive(false);
    button(*canvas, "OpenBtn", {-300, -200}, [this] { panel->setActive(true); });
    button(*panel, "CloseBtn", {0, 0}, [this] { panel->setActive(false); });
    button(*canvas, "StubbornBtn", {300, -200}, [this] { ++stubborn; });
    dialog = node(*canvas, "Dialog", {0, 0}, {4000, 4000});
    dialog->addComponent<engine::Image>();  // it takes the touches under it
    button(*dialog, "DialogNo", {0, -100}, [this] { dialog->setActive(false); });
    dialog->setActive(false);
  }

  engine::GameObject* node(engine::GameObject& parent, const char* name, engine::Vector2 at,
                           engine::Vector2 size) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->transform().setParent(&parent.transform(), false);
    auto* rt = g->addComponent<engine::RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return g;
  }
  void button(engine::GameObject& parent, const char* name, engine::Vector2 at,
              std::function<void()> click) {
    engine::GameObject* b = node(parent, name, at, {120, 60});
    b->addComponent<engine::Image>();
    // The name is copied into a string the listener owns, and is logged before the action runs, so
    // clicks keeps the tap order whatever the action does.
    b->addComponent<engine::Button>()->onClick.addListener([this, n = std::string(name), click] {
      clicks.push_back(n);
      click();
    });
  }

  // Plays the sequence frame by frame for at most `seconds` of game time.
  bot::BotStatus play(bot::TapSequence& taps, double seconds) {
    taps.start(bot);
    const double end = bot.time() + seconds;
    while (bot.time() < end) {
      bot.beginFrame();
      const bot::BotStatus s = taps.tick(bot);
      if (s.done()) {
        // The last tap's finger lifts in the frame after, as the player's next move begins.
        bot.beginFrame();
        engine.step(bottest::kFrame);
        return s;
      }
      engine.step(bottest::kFrame);
    }
    // Still running here means the time ran out before the sequence finished, which a caller's
    // check for Succeeded or Failed then catches.
    return bot::BotStatus::running();
  }

  engine::Engine engine;
  bot::Bot bot{engine};
  engine::GameObject* canvas = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* dialog = nullptr;
  int stubborn = 0;
  std::vector<std::string> clicks, said;
};

bool shown(bot::Bot& b, const char* name) {
  // The lookup has to leave out inactive objects, since this menu hides things with setActive and
  // destroys nothing.
  return b.engine().findObject(name) != nullptr;
}

TEST_F(TapSequenceTest, TapsEachButtonInTurnUntilWhatItBringsHolds) {
  bot::TapSequence taps("menu");
  taps.add({"open the panel", "OpenBtn", [](bot::Bot& b) { return shown(b, "Panel"); }});
  taps.add({"close it", "CloseBtn", [](bot::Bot& b) { return !shown(b, "Panel"); }});
  const bot::BotStatus s = play(taps, 5);
  EXPECT_EQ(s.state, bot::BotStatus::State::Succeeded) << s.reason;
  EXPECT_EQ(clicks, (std::vector<std::string>{"OpenBtn", "CloseBtn"}));
  ASSERT_EQ(said.size(), 2u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the finishing time open.
  EXPECT_EQ(said[0].rfind("menu: open the panel: done at ", 0), 0u) << said[0];
}

TEST_F(TapSequenceTest, AStateThatAlreadyHoldsDoesNotSkipTheTap) {
  bot::TapSequence taps("menu");
  // Stubborn's count is not watched: the step holds from the start, yet its button is tapped.
  taps.add({"tap it anyway", "StubbornBtn", [](bot::Bot&) { return true; }});
  EXPECT_EQ(play(taps, 2).state, bot::BotStatus::State::Succeeded);
  EXPECT_EQ(clicks, (std::vector<std::string>{"StubbornBtn"}));
}

TEST_F(TapSequenceTest, ATapThatBroughtNothingIsRepeatedAfterItsRetryTime) {
  bot::TapSequence taps("menu");
  // The first tap makes the count 1, so the condition fails; after the 0.5 s retry time the second
  // makes it 2 and the step ends.
  taps.add({"tap twice", "StubbornBtn", [this](bot::Bot&) { return stubborn >= 2; }, 0.5});
  const double start = bot.time();
  EXPECT_EQ(play(taps, 3).state, bot::BotStatus::State::Succeeded);
  EXPECT_EQ(stubborn, 2);
  EXPECT_GE(bot.time() - start, 0.5) << "the second tap waits for the retry time";
  EXPECT_LT(bot.time() - start, 1.0);
}

TEST_F(TapSequenceTest, ADialogOverTheScreenIsAnsweredFirst) {
  dialog->setActive(true);
  bot::TapSequence taps("menu");
  // Registered apart from the steps: while Dialog is up, DialogNo is tapped in place of the
  // current step's button, then the step goes on.
  taps.answer("Dialog", "DialogNo");
  taps.add({"open the panel", "OpenBtn", [](bot::Bot& b) { return shown(b, "Panel"); }});
  EXPECT_EQ(play(taps, 3).state, bot::BotStatus::State::Succeeded);
  EXPECT_EQ(clicks, (std::vector<std::string>{"DialogNo", "OpenBtn"}));
}

TEST_F(TapSequenceTest, AStepThatNeverHoldsFailsAfterItsTimeoutWithItsName) {
  bot::TapSequence taps("menu");
  // The last two numbers are the retry time and the timeout. The 2 s timeout is shorter than the 5
  // s play allows, so the sequence itself must report the failure before play stops.
  taps.add({"wait for a miracle", "", [](bot::Bot&) { return false; }, 1.0, 2.0});
  const bot::BotStatus s = play(taps, 5);
  EXPECT_EQ(s.state, bot::BotStatus::State::Failed);
  EXPECT_EQ(s.reason, "menu: wait for a miracle: nothing after 2 s");
  EXPECT_NEAR(bot.time(), 2.0, 0.1);
}

TEST_F(TapSequenceTest, AButtonThatIsNotUpYetIsTriedAgainOnceItIs) {
  bot::TapSequence taps("menu");
  taps.add({"close the panel", "CloseBtn", [](bot::Bot& b) { return !shown(b, "Panel"); }});
  taps.start(bot);
  for (int i = 0; i < 30; ++i) {
    bot.beginFrame();
    // The panel is already hidden, so the condition holds from the first tick; the step must still
    // not finish, because its button has not been tapped.
    ASSERT_FALSE(taps.tick(bot).done());
    engine.step(bottest::kFrame);
  }
  EXPECT_TRUE(clicks.empty());
  panel->setActive(true);
  // A fresh status must not count as done, or the loop below would end before its first tick.
  bot::BotStatus s;
  for (int i = 0; i < 30 && !s.done(); ++i) {
    bot.beginFrame();
    s = taps.tick(bot);
    engine.step(bottest::kFrame);
  }
  EXPECT_EQ(s.state, bot::BotStatus::State::Succeeded) << s.reason;
  EXPECT_EQ(clicks, (std::vector<std::string>{"CloseBtn"}));
}

}  // namespace
