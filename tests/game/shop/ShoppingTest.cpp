/*
 * Checks the Shopping store, where each entry moves between the stored statuses Unpurchased,
 * Purchased and Selected. The first frame reads or creates these statuses and sets up labels,
 * buttons and toggles from them. Buying charges the cash and selects the entry at once, and
 * selecting another entry turns the former one back into Purchased. Cash, statuses and the
 * selected name live in preferences, so a test can seed them before the first frame and read them
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/shop/Shopping.h"
#include "game/state/EventHandlers.h"
#include "tests/game/shop/ShopFixture.h"

using engine::Prefs;

namespace {

class CharacterStore : public ShopFixture {
 protected:
  // Entries "Olvy" 300, "Wendle" 550, "Korm" 900, in that order.
  Shopping* addStore() {
    group = engine::GameObject::create("Group")->addComponent<engine::ToggleGroup>();
    return engine::GameObject::create("Store")->addComponent<Shopping>([&](Shopping& s) {
      s.PlayerToggleGroup = group;
      // Only the first element spells out its type; the braced ones after it convert to the same
      // pair of const char* and int.
      for (auto [name, price] : {std::pair{"Olvy", 300}, {"Wendle", 550}, {"Korm", 900}}) {
        PlayerItem item;
        item.Name = name;
        item.Description = std::string(name) + " runs the docks";
        item.CashValue = price;
        item.NameTxt = text("Name");
        item.DescriptionTxt = text("Description");
        item.CashValueTxt = text("Price");
        item.CashBtn = button("Buy");
        // Switched off without raising a change event, so a toggle found on later was turned on by
        // the store or by the test.
        item.Selected = engine::GameObject::create("Toggle")->addComponent<engine::Toggle>(
            [](engine::Toggle& t) { t.setIsOnWithoutNotify(false); });
        // The item is copied, but its widget pointers still name the same objects, so tests reach
        // the widgets through s->Players.
        s.Players.push_back(item);
      }
    });
  }
  // The key is the entry's name plus a suffix, which means the name has to stay unique and
  // unchanged for a purchase to be found again.
  static std::string status(const char* name) {
    return Prefs::getString(std::string(name) + "_Status");
  }

  engine::ToggleGroup* group = nullptr;
};

TEST_F(CharacterStore, AFreshStoreListsEveryEntryForSale) {
  Shopping* s = addStore();
  // Opened before the first frame, since that frame writes and logs the statuses.
  engine::LogCapture log;
  engine.step(kFrame);
  for (const char* n : {"Olvy", "Wendle", "Korm"}) {
    EXPECT_EQ(status(n), "Unpurchased") << n;
    EXPECT_TRUE(log.containsExactly(std::string("Player : ") + n + " Status: Unpurchased"));
  }
  const PlayerItem& w = s->Players[1];
  EXPECT_EQ(w.NameTxt->text, "Wendle");
  EXPECT_EQ(w.DescriptionTxt->text, "Wendle runs the docks");
  EXPECT_EQ(w.CashValueTxt->text, "550");
  EXPECT_TRUE(w.CashBtn->gameObject().activeSelf());
  // An entry that is not owned cannot be selected by tapping its toggle.
  EXPECT_FALSE(w.Selected->interactable);
  EXPECT_FALSE(w.isPurchased);
}

// The price must be exceeded: 550 does not buy Wendle at 550, 551 does and leaves 1, and 2000
// leaves 1450.
TEST_F(CharacterStore, BuyingNeedsMoreThanThePriceAndSelectsAtOnce) {
  struct Case {
    int cash;
    bool bought;
    int after;
  };
  for (const Case& c : {Case{550, false, 550}, Case{551, true, 1}, Case{2000, true, 1450}}) {
    // The store object is destroyed after each case but the statuses are not, and a Wendle still
    // marked Selected would not be for sale.
    for (const char* n : {"Olvy", "Wendle", "Korm"}) Prefs::deleteKey(std::string(n) + "_Status");
    setCash(c.cash);
    Shopping* s = addStore();
    engine.step(kFrame);
    std::vector<std::string> announced;
    // Subscribed after the first frame, so the list holds only what the button press announces.
    auto id = EventHandlers::OnPlayerChanged.get(engine).subscribe(
        [&](std::string n) { announced.push_back(n); });
    s->Players[1].CashBtn->press();
    EXPECT_EQ(cash(), c.after) << c.cash;
    EXPECT_EQ(status("Wendle"), c.bought ? "Selected" : "Unpurchased") << c.cash;
    EXPECT_EQ(s->Players[1].CashBtn->gameObject().activeSelf(), !c.bought);
    EXPECT_EQ(s->Players[1].Selected->isOn(), c.bought);
    if (c.bought) {
      EXPECT_EQ(EventHandlers::getPlayerSelected(), "Wendle");
    }
    EXPECT_EQ(announced.empty(), !c.bought);
    // The handler refers to a vector local to this pass of the loop, so it must be gone before the
    // vector is.
    EventHandlers::OnPlayerChanged.get(engine).unsubscribe(id);
    engine::Object::destroyImmediate(&s->gameObject());
  }
}

TEST_F(CharacterStore, SelectingRewritesTheStatusesWithoutLosingPurchases) {
  // Olvy selected, Wendle and Korm bought and listed after her.
  Prefs::setString("Olvy_Status", "Selected");
  Prefs::setString("Wendle_Status", "Purchased");
  Prefs::setString("Korm_Status", "Purchased");
  Shopping* s = addStore();
  engine.step(kFrame);
  EXPECT_EQ(status("Olvy"), "Selected");
  EXPECT_EQ(status("Wendle"), "Purchased");
  EXPECT_EQ(status("Korm"), "Purchased");
  EXPECT_TRUE(s->Players[0].Selected->isOn());
  EXPECT_EQ(EventHandlers::getPlayerSelected(), "Olvy");

  s->Players[2].Selected->setIsOn(true);  // the player taps Korm's toggle
  // Olvy falls back to Purchased, not Unpurchased, and Wendle, who takes no part in the change,
  // keeps her status.
  EXPECT_EQ(status("Olvy"), "Purchased");
  EXPECT_EQ(status("Wendle"), "Purchased");
  EXPECT_EQ(status("Korm"), "Selected");
  EXPECT_EQ(EventHandlers::getPlayerSelected(), "Korm");
  EXPECT_FALSE(s->Players[0].Selected->isOn());
}

// Olvy stands before Korm in the list, so the rewrite has to demote an entry that comes after the
// new selection and still keep it as bought. 5000 - 900 - 300 leaves 3800.
TEST_F(CharacterStore, ASecondPurchaseAfterTheSelectedOneKeepsTheFirst) {
  setCash(5000);
  Shopping* s = addStore();
  engine.step(kFrame);
  s->BuyFromCash(900, "Korm");
  s->BuyFromCash(300, "Olvy");
  EXPECT_EQ(status("Olvy"), "Selected");
  EXPECT_EQ(status("Korm"), "Purchased");
  EXPECT_EQ(status("Wendle"), "Unpurchased");
  EXPECT_EQ(cash(), 3800);
}

// Only the first of the three calls charges: 5000 - 550 is 4450. The name decides which entry is
// bought, so Korm then costs his own 900, not the 1 passed in, and leaves 3550.
TEST_F(CharacterStore, OwnedEntriesAndUnknownNamesAreNeverCharged) {
  setCash(5000);
  Shopping* s = addStore();
  engine.step(kFrame);
  s->BuyFromCash(550, "Wendle");
  s->BuyFromCash(550, "Wendle");
  s->BuyFromCash(550, "Nobody");
  EXPECT_EQ(cash(), 4450);
  // A button bound with a wrong price still pays the entry's own price.
  s->BuyFromCash(1, "Korm");
  EXPECT_EQ(cash(), 3550);
}

TEST_F(CharacterStore, TogglesSwitchedOffAndUnownedNamesSelectNothing) {
  Prefs::setString("Olvy_Status", "Selected");
  Prefs::setString("Wendle_Status", "Purchased");
  Shopping* s = addStore();
  engine.step(kFrame);
  // The bool overload gets a toggle's new state; false comes from the one being switched off and
  // must not touch the selection.
  s->SelectPlayer(false);
  EXPECT_EQ(status("Olvy"), "Selected");
  // The explicit std::string matters: a bare literal would convert to bool and pick the other
  // overload.
  s->SelectPlayer(std::string("Korm"));  // not owned
  EXPECT_EQ(status("Korm"), "Unpurchased");
  EXPECT_EQ(status("Olvy"), "Selected");
  EXPECT_EQ(EventHandlers::getPlayerSelected(), "Olvy");
}

// A status the store does not know is neither overwritten nor acted on.
TEST_F(CharacterStore, AnUnknownStoredStatusKeepsTheScenesSetUp) {
  Prefs::setString("Korm_Status", "Gifted");
  Shopping* s = addStore();
  // Set against what an entry for sale shows, so start-up code that treated Gifted as Unpurchased
  // would be caught turning the button on.
  s->Players[2].CashBtn->gameObject().setActive(false);
  engine.step(kFrame);
  EXPECT_EQ(status("Korm"), "Gifted");
  EXPECT_FALSE(s->Players[2].CashBtn->gameObject().activeSelf());
  // Without a listener, pressing the button cannot start a purchase.
  EXPECT_EQ(s->Players[2].CashBtn->onClick.listenerCount(), 0u);
}

}  // namespace
