/*
 * Checks the statistics screen, which fills five labels from the stored values one second after it
 * starts and then follows the events while enabled. The tests move time on in tenths of a second
 * and read the label texts before and after that moment. Two paths write the labels, the full
 * refresh and the single event handlers, so some tests raise events after the refresh and others
 * call the refresh early.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/state/EventHandlers.h"
#include "game/state/Statististics.h"

using engine::GameObject;
using engine::Prefs;

namespace {

constexpr float kFrame = 0.1f;

class StatsScreen : public ::testing::Test {
 protected:
  // The screen as the menu holds it: five labels with the scene's placeholder texts.
  Statististics* makeScreen() {
    auto label = [](const char* name) {
      auto* t = GameObject::create(name)->addComponent<engine::Text>();
      // A placeholder the screen does not produce itself, so a label nobody touched differs from
      // one set to 0 or to an empty name.
      t->setText("-");
      return t;
    };
    name = label("name");
    cash = label("cash");
    civilians = label("civilians");
    gangsters = label("gangsters");
    timer = label("timer");
    // Opened once the labels exist and held until the return, so all five fields are set before
    // the batch closes.
    engine::Engine::LifecycleBatch batch(engine);
    auto* s = GameObject::create("stats")->addComponent<Statististics>();
    s->SelectedPlayerNameTxt = name;
    s->PlayerCashTxt = cash;
    s->TotalKills_CiviliansTxt = civilians;
    s->TotalKills_GangstersTxt = gangsters;
    s->GameplayTimerTxt = timer;
    return s;
  }

  // Destroyed after the engine, as it is declared before it.
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
  engine::Text *name = nullptr, *cash = nullptr, *civilians = nullptr, *gangsters = nullptr,
               *timer = nullptr;
};

TEST_F(StatsScreen, EmptyStoreShowsStartingValuesAfterOneSecond) {
  Statististics* s = makeScreen();
  // Nine and then eleven frames stay a tenth away from the one-second mark on both sides, so float
  // rounding of the frame times cannot decide the result.
  engine.run(9, kFrame);  // 0.9 s: the screen still shows what the scene drew
  EXPECT_EQ(cash->text, "-");
  EXPECT_TRUE(s->isInvoking("UpdateAllData"));
  engine.run(2, kFrame);
  EXPECT_EQ(cash->text, "$ 600");
  EXPECT_EQ(civilians->text, "0");
  EXPECT_EQ(gangsters->text, "0");
  EXPECT_EQ(timer->text, "00h 00m 00s");
  EXPECT_EQ(name->text, "");
  EXPECT_EQ(Prefs::getInt("TotalCash"), 600);  // the cash getter created the key
  // No call of any name is waiting any more: the refresh ran once and does not repeat.
  EXPECT_FALSE(s->isInvoking());
}

TEST_F(StatsScreen, StoredValuesAreShownInTheirFormats) {
  Prefs::setFloat("GameTime", 65.4f);
  Prefs::setInt("TotalCash", 1500);
  Prefs::setInt("Kills_Civilians", 12);
  Prefs::setInt("Kills_Gangster", 7);
  Prefs::setString("SelectedPlayer", "Korm");
  makeScreen();
  engine.run(11, kFrame);
  // The fraction is dropped: 65.4 s is one minute and 5 s.
  EXPECT_EQ(timer->text, "00h 01m 05s");
  EXPECT_EQ(cash->text, "$ 1500");
  EXPECT_EQ(civilians->text, "12");
  EXPECT_EQ(gangsters->text, "7");
  EXPECT_EQ(name->text, "Korm");
}

TEST_F(StatsScreen, TextsFollowTheHubOnlyWhileEnabled) {
  Statististics* s = makeScreen();
  engine.run(11, kFrame);
  EventHandlers::UpdateGangsterKills(3);
  // The refresh has created the total of 600, so the label shows 600 - 100 = 500.
  EventHandlers::updateCash(-100);
  EXPECT_EQ(gangsters->text, "3");
  EXPECT_EQ(cash->text, "$ 500");

  s->setEnabled(false);
  EXPECT_FALSE(EventHandlers::OnCashUpdated->hasSubscribers());
  EXPECT_FALSE(EventHandlers::OnKillsUpdatedGangster->hasSubscribers());
  // These changes still reach the store, but with the screen off its labels must keep their old
  // texts.
  EventHandlers::UpdateGangsterKills(2);
  EventHandlers::updateCash(50);
  EventHandlers::updatePlayer("Wendle");
  EXPECT_EQ(gangsters->text, "3");
  EXPECT_EQ(cash->text, "$ 500");
  EXPECT_EQ(name->text, "");

  s->setEnabled(true);
  EventHandlers::UpdateCivilianKills(4);
  EventHandlers::UpdateGameTime(3725);
  EXPECT_EQ(civilians->text, "4");
  // 3725 s = 1 h (3600) + 2 min (120) + 5 s.
  EXPECT_EQ(timer->text, "01h 02m 05s");
  EXPECT_EQ(EventHandlers::OnCashUpdated->size(), 1u);  // re-enabling subscribed once, not twice
}

TEST_F(StatsScreen, DestroyedScreenLeavesNoSubscription) {
  Statististics* s = makeScreen();
  engine.step(kFrame);
  engine::Object::destroy(&s->gameObject());
  engine.step(kFrame);
  EXPECT_FALSE(EventHandlers::OnPlayerChanged->hasSubscribers());
  EventHandlers::updatePlayer("nobody");  // would reach a freed screen if still subscribed
  // The screen was gone before its refresh was due and before the event was raised, so the label
  // keeps its placeholder.
  EXPECT_EQ(name->text, "-");
}

TEST_F(StatsScreen, RefreshFromAButtonCancelsTheStartRefresh) {
  Statististics* s = makeScreen();
  // Half a second in, the start refresh is still waiting.
  engine.run(5, kFrame);
  s->callMethod("UpdateAllData");
  EXPECT_EQ(cash->text, "$ 600");
  EXPECT_FALSE(s->isInvoking("UpdateAllData"));
  cash->setText("drawn over");  // a second refresh would write it again
  // Goes on to 1.5 s, past the moment of the start refresh, so a call that was not cancelled would
  // have overwritten the text.
  engine.run(10, kFrame);
  EXPECT_EQ(cash->text, "drawn over");
}

TEST_F(StatsScreen, TogglesInvertTheirFlags) {
  Statististics* s = makeScreen();
  EXPECT_FALSE(s->isStatMenu);
  EXPECT_TRUE(s->isReady);
  s->callMethod("SwitchToggleStats");
  s->callMethod("SwitchToggle");
  // The flags start out opposite, so each call has to invert its own flag and not just set it.
  EXPECT_TRUE(s->isStatMenu);
  EXPECT_FALSE(s->isReady);
  s->callMethod("SwitchToggle");
  EXPECT_TRUE(s->isReady);
}

}  // namespace
