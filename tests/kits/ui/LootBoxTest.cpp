/*
 * Drives a loot box through its buttons and public calls, and checks which panels show, when the
 * watch callback runs and what a gift adds to the saved numbers. A press on the box raises an
 * event; a listener may answer by showing the watch panel with a callback, and with no listener
 * the no-video panel appears. Gifts are checked through Prefs, which the fixture backs with a
 * memory store. Each test must call addBox first, as the buttons and panels are null until then.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kits/ui/LootBox.h"

using engine::GameObject;
using engine::Prefs;

namespace {

class LootBoxScreen : public ::testing::Test {
 protected:
  ui::LootBox* addBox() {
    box = GameObject::create("Box")->addComponent<engine::Button>();
    watch = GameObject::create("Watch")->addComponent<engine::Button>();
    noVideo = GameObject::create("NoVideo");
    watchPanel = GameObject::create("WatchPanel");
    giftPanel = GameObject::create("GiftPanel");
    // All panels start hidden, so one found active later was opened by the loot box.
    for (GameObject* g : {noVideo, watchPanel, giftPanel}) g->setActive(false);
    giftText = GameObject::create("GiftText")->addComponent<engine::Text>();
    return GameObject::create("LootBox")->addComponent<ui::LootBox>([&](ui::LootBox& l) {
      l.boxButton = box;
      l.watchButton = watch;
      l.noVideoPanel = noVideo;
      l.watchVideoPanel = watchPanel;
      l.giftPanel = giftPanel;
      l.giftText = giftText;
      l.gifts = {{"Grenades", 1, 3}, {"TotalCash", 50, 50}};
    });
  }

  // Declared before the engine, so it is built first and destroyed last: the store is still there
  // while the engine is torn down.
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
  engine::Button *box = nullptr, *watch = nullptr;
  GameObject *noVideo = nullptr, *watchPanel = nullptr, *giftPanel = nullptr;
  engine::Text* giftText = nullptr;
};

TEST_F(LootBoxScreen, PressingTheBoxRaisesTheOpenBoxEvent) {
  ui::LootBox* l = addBox();
  EXPECT_EQ(ui::LootBox::Instance.get(engine), l);
  int opened = 0;
  ui::LootBox::onOpenBox.get(engine).subscribe([&] { ++opened; });
  box->press();
  box->press();
  EXPECT_EQ(opened, 2);
  EXPECT_FALSE(noVideo->activeSelf());  // the listener decides what shows
}

TEST_F(LootBoxScreen, WithNobodyListeningTheBoxSaysThereIsNoVideo) {
  addBox();
  box->press();
  EXPECT_TRUE(noVideo->activeSelf());
  EXPECT_FALSE(watchPanel->activeSelf());
}

TEST_F(LootBoxScreen, TheWatchButtonRunsItsCallbackOnce) {
  ui::LootBox* l = addBox();
  int watched = 0;
  // The listener runs inside press(), so the watch panel is already up when the call returns.
  ui::LootBox::onOpenBox.get(engine).subscribe([&] { l->ShowWatchVideoPanel([&] { ++watched; }); });
  box->press();
  EXPECT_TRUE(watchPanel->activeSelf());
  EXPECT_FALSE(noVideo->activeSelf());
  watch->press();
  watch->press();
  EXPECT_EQ(watched, 1);
  EXPECT_FALSE(watchPanel->activeSelf());
  EXPECT_FALSE(l->hasWatchCallback());
}

TEST_F(LootBoxScreen, TheNoVideoPanelDropsAWaitingCallback) {
  ui::LootBox* l = addBox();
  int watched = 0;
  l->ShowWatchVideoPanel([&] { ++watched; });
  l->ShowNoVideoPanel();
  EXPECT_TRUE(noVideo->activeSelf());
  EXPECT_FALSE(watchPanel->activeSelf());
  // press() is called directly although the panel is hidden, so a zero count shows the callback
  // itself was dropped.
  watch->press();
  EXPECT_EQ(watched, 0);
  l->ClosePanels();
  EXPECT_FALSE(noVideo->activeSelf());
}

TEST_F(LootBoxScreen, AGiftAddsToItsKeysWithinTheirRanges) {
  ui::LootBox* l = addBox();
  Prefs::setInt("Grenades", 5);
  Prefs::setInt("TotalCash", 100);
  for (int i = 0; i < 20; ++i) {
    const int before = Prefs::getInt("Grenades");
    l->GiveGift();
    // The difference isolates one gift's draw from the running total.
    const int got = Prefs::getInt("Grenades") - before;
    EXPECT_GE(got, 1);
    EXPECT_LE(got, 3);
  }
  // Equal bounds fix the amount, and each call pays every entry: 100 + 20 * 50 = 1100.
  EXPECT_EQ(Prefs::getInt("TotalCash"), 100 + 20 * 50);
  EXPECT_TRUE(giftPanel->activeSelf());
  EXPECT_NE(giftText->text.find("+50 TotalCash"), std::string::npos);
}

TEST_F(LootBoxScreen, ANegativeGiftNeverLeavesAKeyBelowZero) {
  ui::LootBox* l = addBox();
  // Both bounds are -10, so the draw is certain: 5 - 10 would be -5, and the stored number stops
  // at 0.
  l->gifts = {{"Grenades", -10, -10}};
  Prefs::setInt("Grenades", 5);
  l->GiveGift();
  EXPECT_EQ(Prefs::getInt("Grenades"), 0);
}

}  // namespace
